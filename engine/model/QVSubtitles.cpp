#include "engine/model/QVSubtitles.h"

#include "engine/model/ZTSubtitleASS.h"
#include "engine/model/ZTSubtitleLyric.h"
#include "engine/model/ZTSubtitleSRT.h"

#include "platform/foundation/StoredValues.h"

#include <QFileInfo>

namespace engine {

namespace {

const QStringList kDialogueKeys = {"Layer",   "Start",   "End",     "Style",  "Name",
                                   "MarginL", "MarginR", "MarginV", "Effect", "Text"};

QVariantMap recordOf(const ZTSubtitleItem& item, bool withEnd)
{
    QVariantMap record{
        {QVSubtitles::kBeginTimeKey, item.start()},
        {QVSubtitles::kStringKey, item.text()},
        {QVSubtitles::kSubStringKey, item.subText()},
        {QVSubtitles::kSpeakerKey, QStringLiteral("0")},
    };
    if (withEnd)
        record.insert(QVSubtitles::kEndTimeKey, item.end());
    return record;
}

QList<QVariantMap> recordsOf(const ZTSubtitle& document)
{
    QList<QVariantMap> records;
    for (const ZTSubtitleItemPtr& item : document.items())
        records << recordOf(*item, true);
    return records;
}

} // namespace

QList<QVariantMap> QVSubtitles::fetchSubtitlesInfoWithFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("lrc"))
        return lyricInfoForLyricFile(path);
    if (extension == QLatin1String("srt"))
        return lyricInfoForSRTFile(path);
    if (extension == QLatin1String("ass") || extension == QLatin1String("ssa"))
        return lyricInfoForASSFile(path);
    return {};
}

QList<QVariantMap> QVSubtitles::lyricInfoForLyricFile(const QString& path)
{
    const auto document = ZTSubtitleLyric::subtitleInfoWithLRCFilePath(path);
    const auto items = document->items();
    QList<QVariantMap> records;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QVariantMap record = recordOf(*items[i], i + 1 < items.size());
        record.remove(kSubStringKey);
        records << record;
    }
    return records;
}

QList<QVariantMap> QVSubtitles::lyricInfoForSRTFile(const QString& path)
{
    return recordsOf(*ZTSubtitleSRT::subtitleInfoWithSRTFilePath(path));
}

QList<QVariantMap> QVSubtitles::lyricInfoForASSFile(const QString& path)
{
    return recordsOf(*ZTSubtitleASS::subtitleInfoWithASSFilePath(path));
}

QVariantMap QVSubtitles::subtitleInfoWithAss(const QString& line)
{
    ZTSubtitleASS document;
    document.setKeys(kDialogueKeys);
    const auto item = document.appendItemWithString(line);
    return item ? recordOf(*item, true) : QVariantMap();
}

double QVSubtitles::beginTime(const QVariantMap& record)
{
    return platform::storedDouble(record.value(kBeginTimeKey));
}

double QVSubtitles::endTime(const QVariantMap& record)
{
    return platform::storedDouble(record.value(kEndTimeKey));
}

QVariant QVSubtitles::string(const QVariantMap& record)
{
    return record.value(kStringKey);
}

QVariant QVSubtitles::subString(const QVariantMap& record)
{
    return record.value(kSubStringKey);
}

QVariant QVSubtitles::track(const QVariantMap& record)
{
    return record.value(kTrackKey);
}

quint64 QVSubtitles::speaker(const QVariantMap& record)
{
    return quint64(platform::storedInteger(record.value(kSpeakerKey)));
}

quint64 QVSubtitles::showIndex(const QVariantMap& record)
{
    return quint64(platform::storedInteger(record.value(kShowIndexKey)));
}

} // namespace engine
