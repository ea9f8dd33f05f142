#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace engine {

// Subtitle and lyric files as plain line records, for views that only show the
// current line over time. A record is a dictionary: "beginTime" and "endTime"
// (seconds), "string" (the main line), "subString" (the second line),
// "speaker" ("0"); the speech-to-subtitle client adds "track" and
// "showIndex". The last record of a lyric file has no "endTime": it lasts to
// the end.
//
// The files are read by the subtitle documents, so the same encodings, line
// ends and layouts are accepted. Stateless; every member is thread-safe.
class QVSubtitles
{
public:
    static inline const QString kBeginTimeKey = QStringLiteral("beginTime");
    static inline const QString kEndTimeKey = QStringLiteral("endTime");
    static inline const QString kStringKey = QStringLiteral("string");
    static inline const QString kSubStringKey = QStringLiteral("subString");
    static inline const QString kSpeakerKey = QStringLiteral("speaker");
    static inline const QString kTrackKey = QStringLiteral("track");
    static inline const QString kShowIndexKey = QStringLiteral("showIndex");

    // By extension, case ignored: "lrc", "srt", "ass"/"ssa"; anything else
    // (also "lrcx") gives no records.
    static QList<QVariantMap> fetchSubtitlesInfoWithFile(const QString& path);
    static QList<QVariantMap> lyricInfoForLyricFile(const QString& path);
    static QList<QVariantMap> lyricInfoForSRTFile(const QString& path);
    static QList<QVariantMap> lyricInfoForASSFile(const QString& path);
    // One "Dialogue:" line in the standard field order; an empty record for
    // any other line.
    static QVariantMap subtitleInfoWithAss(const QString& line);

    // The fields of one record; 0 or an invalid value when absent.
    static double beginTime(const QVariantMap& record);
    static double endTime(const QVariantMap& record);
    static QVariant string(const QVariantMap& record);
    static QVariant subString(const QVariantMap& record);
    static QVariant track(const QVariantMap& record);
    static quint64 speaker(const QVariantMap& record);
    static quint64 showIndex(const QVariantMap& record);
};

} // namespace engine
