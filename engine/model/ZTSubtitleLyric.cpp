#include "engine/model/ZTSubtitleLyric.h"

#include "engine/model/SubtitleTimes.h"
#include "engine/model/TextEncodingDetection.h"
#include "engine/model/ZTSubtitleItemLRC.h"

#include "platform/foundation/StoredValues.h"

#include <algorithm>

namespace engine {

namespace {

// The header tags, as they begin the inside of a tag line.
enum class Tag { Title, Artist, Album, Author, Offset };

struct TagKey
{
    const char* key;
    Tag tag;
};

constexpr TagKey kTagKeys[] = {
    {"ti:", Tag::Title},  {"ar:", Tag::Artist},     {"al:", Tag::Album},
    {"by:", Tag::Author}, {"offset:", Tag::Offset},
};

// The inside of the bracket that opens `line` and the rest after it; none
// when the line does not open with a bracket that closes.
std::optional<std::pair<QStringView, QStringView>> bracketAtStart(QStringView line)
{
    if (!line.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return std::make_pair(line.mid(1, close - 1), line.mid(close + 1));
}

// One line of text for an item: a lyric line is one line of the file.
QString singleLine(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

ZTSubtitleLyric::ZTSubtitleLyric()
{
    setType(LRCType);
}

std::shared_ptr<ZTSubtitleLyric> ZTSubtitleLyric::subtitleInfoWithLRCFilePath(const QString& path)
{
    auto document = std::make_shared<ZTSubtitleLyric>();
    document->setLrcFilePath(path);
    document->decodeLRC();
    return document;
}

void ZTSubtitleLyric::decodeLRC()
{
    setTitle(QString(QLatin1String("")));
    setItems({});
    m_titleInfo = std::make_shared<ZTSubtitleLyricInfo>();
    const auto text = readTextFileDetectingEncoding(lrcFilePath());
    if (!text) {
        m_titleInfo->setEncoding(QString());
        return;
    }
    readLines(splitLines(*text));
}

void ZTSubtitleLyric::readLines(const QStringList& lines)
{
    qsizetype first = 0;
    // Our own files open with the encoding word; files from elsewhere open
    // with a tag or a lyric line, which must not be lost.
    if (!lines.isEmpty() && !lines.first().trimmed().startsWith(QLatin1Char('['))) {
        m_titleInfo->setEncoding(lines.first());
        first = 1;
    }

    QList<std::shared_ptr<ZTSubtitleItemLRC>> timed;
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QStringView line = QStringView(lines[i]).trimmed();
        const auto bracket = bracketAtStart(line);
        if (!bracket)
            continue;
        const auto [inside, rest] = *bracket;
        // Named again for the lambda: clang before 16 cannot capture a structured binding.
        const auto tag = std::find_if(std::begin(kTagKeys), std::end(kTagKeys), [&text = inside](const TagKey& t) {
            return text.startsWith(QLatin1String(t.key), Qt::CaseInsensitive);
        });
        if (tag != std::end(kTagKeys)) {
            const QString value = inside.mid(qsizetype(qstrlen(tag->key))).toString();
            switch (tag->tag) {
            case Tag::Title:
                m_titleInfo->setTi(value);
                break;
            case Tag::Artist:
                m_titleInfo->setAr(value);
                break;
            case Tag::Album:
                m_titleInfo->setAl(value);
                break;
            case Tag::Author:
                m_titleInfo->setBy(value);
                break;
            case Tag::Offset:
                m_titleInfo->setOffset(platform::floatValue(value));
                break;
            }
            continue;
        }
        // A timed line may carry several time tags for one text.
        QList<double> starts;
        QStringView remaining = line;
        while (const auto stamp = bracketAtStart(remaining)) {
            const auto time = lrcTimeValue(stamp->first);
            if (!time)
                break;
            starts << *time;
            remaining = stamp->second;
        }
        for (const double start : starts) {
            auto item = std::make_shared<ZTSubtitleItemLRC>();
            item->setStart(start);
            item->setText(remaining.toString());
            timed << item;
        }
    }

    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto& a, const auto& b) { return a->start() < b->start(); });
    QList<ZTSubtitleItemPtr> items;
    for (qsizetype i = 0; i < timed.size(); ++i) {
        timed[i]->setEnd(i + 1 < timed.size() ? timed[i + 1]->start() : ZTSubtitleItem::kOpenEnd);
        items << timed[i];
    }
    setItems(items);
}

QString ZTSubtitleLyric::lrcString() const
{
    const ZTSubtitleLyricInfo info = m_titleInfo ? *m_titleInfo : ZTSubtitleLyricInfo();
    // No encoding word first: other programs take a file for lyrics only when
    // it opens with a tag.
    QString text = QStringLiteral("[ti:%1]\n[ar:%2]\n[al:%3]\n[by:%4]\n")
                       .arg(info.ti(), info.ar(), info.al(), info.by());
    text += QString::asprintf("[offset:%.0f]\n", double(info.offset()));
    for (const ZTSubtitleItemPtr& item : items())
        text += QLatin1Char('[') + lrcTimeString(item->start()) + QLatin1Char(']') +
                singleLine(item->text()) + QLatin1Char('\n');
    text += QString::asprintf("\noffset=%.0f\n", double(info.offset()));
    return text;
}

} // namespace engine
