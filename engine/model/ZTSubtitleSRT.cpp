#include "engine/model/ZTSubtitleSRT.h"

#include "engine/model/SubtitleTimes.h"
#include "engine/model/TextEncodingDetection.h"

#include <QFileInfo>

namespace engine {

namespace {

double srtTime(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return subtitleTimeValue(text.trimmed());
}

// One cue: an optional number line, the time line, then the text lines.
ZTSubtitleItemPtr itemFromBlock(const QStringList& block)
{
    qsizetype timeLine = -1;
    for (qsizetype i = 0; i < block.size() && i < 2; ++i) {
        if (block[i].contains(QLatin1String("-->"))) {
            timeLine = i;
            break;
        }
    }
    if (timeLine < 0)
        return nullptr;
    const QString& times = block[timeLine];
    const qsizetype arrow = times.indexOf(QLatin1String("-->"));
    // Players may put position hints ("X1:40 X2:600") after the end time.
    const QString end = times.mid(arrow + 3).trimmed().section(QLatin1Char(' '), 0, 0);
    auto item = std::make_shared<ZTSubtitleItemSRT>();
    item->setStart(srtTime(times.left(arrow)));
    item->setEnd(srtTime(end));
    const QStringList textLines = block.mid(timeLine + 1);
    item->setText(textLines.value(0));
    item->setSubText(textLines.mid(1).join(QLatin1Char('\n')));
    return item;
}

} // namespace

ZTSubtitleSRT::ZTSubtitleSRT()
{
    setType(SRTType);
}

std::shared_ptr<ZTSubtitleSRT> ZTSubtitleSRT::subtitleInfoWithSRTFilePath(const QString& path)
{
    auto document = std::make_shared<ZTSubtitleSRT>();
    document->setSrtFilePath(path);
    document->decodeSRT();
    return document;
}

void ZTSubtitleSRT::decodeSRT()
{
    setTitle(QFileInfo(m_srtFilePath).completeBaseName());
    setItems({});
    const auto text = readTextFileDetectingEncoding(m_srtFilePath);
    if (!text)
        return;
    QList<ZTSubtitleItemPtr> items;
    QStringList block;
    const auto finishBlock = [&] {
        if (auto item = itemFromBlock(block))
            items << item;
        block.clear();
    };
    for (const QString& line : splitLines(*text)) {
        if (line.trimmed().isEmpty())
            finishBlock();
        else
            block << line;
    }
    finishBlock();
    setItems(items);
}

} // namespace engine
