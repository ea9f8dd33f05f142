#include "engine/model/ZTSubtitle.h"

#include "engine/model/FontFaces.h"
#include "engine/model/SubtitleTimes.h"
#include "engine/model/ZTSubtitleASS.h"
#include "engine/model/ZTSubtitleItemLRC.h"
#include "engine/model/ZTSubtitleLyric.h"
#include "engine/model/ZTSubtitleSRT.h"

#include <QFileInfo>

namespace engine {

namespace {

// The non-empty lines of an item's text, main line first: an empty line
// inside an SRT cue would end the cue.
QStringList srtTextLines(const ZTSubtitleItem& item)
{
    QStringList lines;
    for (const QString& text : {item.text(), item.subText()}) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QString clean = QString(line).remove(QLatin1Char('\r'));
            if (!clean.trimmed().isEmpty())
                lines << clean;
        }
    }
    return lines;
}

template <typename Document, typename Item>
std::shared_ptr<Document> convertedDocument(const ZTSubtitle& source)
{
    auto document = std::make_shared<Document>();
    document->setTitle(source.title());
    QList<ZTSubtitleItemPtr> items;
    for (const ZTSubtitleItemPtr& item : source.items()) {
        auto converted = std::make_shared<Item>();
        converted->takeTimingAndText(*item);
        items << converted;
    }
    document->setItems(items);
    return document;
}

// A lyric document with the items of `source` and its title as title tag.
std::shared_ptr<ZTSubtitleLyric> lyricFrom(const ZTSubtitle& source)
{
    auto document = convertedDocument<ZTSubtitleLyric, ZTSubtitleItemLRC>(source);
    auto info = std::make_shared<ZTSubtitleLyricInfo>();
    info->setTi(source.title());
    document->setTitleInfo(info);
    return document;
}

} // namespace

std::shared_ptr<ZTSubtitle> ZTSubtitle::subtitleInfoWithFilePath(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("lrc") || extension == QLatin1String("lrcx"))
        return ZTSubtitleLyric::subtitleInfoWithLRCFilePath(path);
    if (extension == QLatin1String("srt"))
        return ZTSubtitleSRT::subtitleInfoWithSRTFilePath(path);
    if (extension == QLatin1String("ass") || extension == QLatin1String("ssa"))
        return ZTSubtitleASS::subtitleInfoWithASSFilePath(path);
    return nullptr;
}

void ZTSubtitle::setItems(QList<ZTSubtitleItemPtr> items)
{
    m_items.with([&](QList<ZTSubtitleItemPtr>& held) { held = std::move(items); });
}

double ZTSubtitle::lastItemEnd() const
{
    const QList<ZTSubtitleItemPtr> list = items();
    return list.isEmpty() ? 0 : list.last()->writtenEnd();
}

QString ZTSubtitle::stringForType(std::int32_t type) const
{
    switch (type) {
    case ASSType:
        return assString();
    case SRTType:
        return srtString();
    case LRCType:
        return lrcString();
    default:
        return string();
    }
}

QByteArray ZTSubtitle::dataForType(std::int32_t type) const
{
    switch (type) {
    case ASSType:
    case SRTType:
    case LRCType:
        return stringForType(type).toUtf8();
    default:
        return data();
    }
}

std::shared_ptr<ZTSubtitle> ZTSubtitle::subtitleForType(std::int32_t type)
{
    switch (type) {
    case ASSType:
        return assSubtitle();
    case SRTType:
        return srtSubtitle();
    case LRCType:
        return lrcSubtitle();
    default:
        return shared_from_this();
    }
}

QString ZTSubtitle::assString() const
{
    ZTSubtitleASS document;
    document.setScriptInfo(std::make_shared<ZTSubtitleASSScriptInfo>());
    document.setApgInfo(std::make_shared<ZTSubtitleASSAegisubProjectGarbage>());
    document.setStylesInfo(std::make_shared<ZTSubtitleASSStyles>());
    QList<ZTSubtitleItemPtr> converted;
    for (const ZTSubtitleItemPtr& item : items()) {
        if (std::dynamic_pointer_cast<ZTSubtitleItemASS>(item)) {
            converted << item;
            continue;
        }
        // A plain second line is drawn smaller, in the interface font.
        auto ass = std::make_shared<ZTSubtitleItemASS>();
        ass->takeTimingAndText(*item);
        if (!ass->subText().isEmpty())
            ass->setSubTextFont(systemFont(14));
        converted << ass;
    }
    document.setItems(converted);
    return document.assString();
}

QString ZTSubtitle::srtString() const
{
    QString text;
    int number = 0;
    for (const ZTSubtitleItemPtr& item : items()) {
        text += QString::number(++number) + QStringLiteral("\r\n") + srtTimeString(item->start()) +
                QStringLiteral(" --> ") + srtTimeString(item->writtenEnd()) + QStringLiteral("\r\n");
        for (const QString& line : srtTextLines(*item))
            text += line + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString ZTSubtitle::lrcString() const
{
    return lyricFrom(*this)->lrcString();
}

std::shared_ptr<ZTSubtitle> ZTSubtitle::assSubtitle()
{
    if (dynamic_cast<ZTSubtitleASS*>(this))
        return shared_from_this();
    auto document = convertedDocument<ZTSubtitleASS, ZTSubtitleItemASS>(*this);
    auto info = std::make_shared<ZTSubtitleASSScriptInfo>();
    info->setTimer(lastItemEnd());
    document->setScriptInfo(info);
    document->setApgInfo(std::make_shared<ZTSubtitleASSAegisubProjectGarbage>());
    document->setStylesInfo(std::make_shared<ZTSubtitleASSStyles>());
    return document;
}

std::shared_ptr<ZTSubtitle> ZTSubtitle::srtSubtitle()
{
    if (dynamic_cast<ZTSubtitleSRT*>(this))
        return shared_from_this();
    return convertedDocument<ZTSubtitleSRT, ZTSubtitleItemSRT>(*this);
}

std::shared_ptr<ZTSubtitle> ZTSubtitle::lrcSubtitle()
{
    if (dynamic_cast<ZTSubtitleLyric*>(this))
        return shared_from_this();
    return lyricFrom(*this);
}

} // namespace engine
