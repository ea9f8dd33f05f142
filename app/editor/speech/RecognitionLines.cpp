#include "app/editor/speech/RecognitionLines.h"

#include "engine/model/QVSubtitles.h"

#include "platform/foundation/StoredValues.h"

#include <QStringList>

#include <algorithm>

namespace app {

namespace {

using engine::QVSubtitles;

// Words shorter than this join the open line, in seconds.
double wordLengthThreshold(bool cjk)
{
    return cjk ? 0.4 : 0.5;
}

bool isCJK(const QString& languageCode)
{
    return languageCode.contains(QLatin1String("zh")) || languageCode.contains(QLatin1String("cn")) ||
           languageCode.contains(QLatin1String("ja"));
}

QVariantMap cloudLine(double begin, double end, const QString& text)
{
    return {{QVSubtitles::kBeginTimeKey, begin},
            {QVSubtitles::kEndTimeKey, end},
            {QVSubtitles::kStringKey, text},
            {QVSubtitles::kSpeakerKey, QStringLiteral("1")}};
}

// The lines of one result of the cloud service.
void appendCloudLines(const QVariantMap& result, QList<QVariantMap>& lines)
{
    const bool cjk = isCJK(result.value(QStringLiteral("languageCode")).toString());
    const double threshold = wordLengthThreshold(cjk);
    const QVariantList words = result.value(QStringLiteral("alternatives"))
                                   .toList()
                                   .value(0)
                                   .toMap()
                                   .value(QStringLiteral("words"))
                                   .toList();

    // No line is open while its start lies beyond any word's end.
    constexpr double kNoLine = 1000000;
    QString text;
    double previousEnd = 0;
    double lineStart = kNoLine;
    for (const QVariant& item : words) {
        const QVariantMap word = item.toMap();
        const double start = platform::storedDouble(word.value(QStringLiteral("startTime")));
        const double end = platform::storedDouble(word.value(QStringLiteral("endTime")));
        const QString spelling = word.value(QStringLiteral("word")).toString();
        if (end - start < threshold) {
            text += cjk ? spelling : QLatin1Char(' ') + spelling;
        } else {
            if (previousEnd > lineStart)
                lines << cloudLine(lineStart, previousEnd, text);
            lineStart = std::max(start, end - 1.0);
            text = spelling;
        }
        previousEnd = end;
    }
    if (previousEnd > lineStart)
        lines << cloudLine(lineStart, previousEnd, text);
}

} // namespace

QList<QVariantMap> RecognitionLines::fromLongAudio(const QVariantList& results)
{
    QList<QVariantMap> lines;
    for (const QVariant& item : results) {
        const QVariantMap sentence = item.toMap();
        const QVariant text = sentence.value(QStringLiteral("onebest"));
        const QVariant speaker = sentence.value(QStringLiteral("speaker"));
        if (!text.isValid() || !speaker.isValid())
            continue;
        lines << QVariantMap{
            {QVSubtitles::kBeginTimeKey,
             double(platform::storedInteger(sentence.value(QStringLiteral("bg")))) / 1000},
            {QVSubtitles::kEndTimeKey,
             double(platform::storedInteger(sentence.value(QStringLiteral("ed")))) / 1000},
            {QVSubtitles::kStringKey, text},
            {QVSubtitles::kSpeakerKey, speaker},
        };
    }
    return lines;
}

QList<QVariantMap> RecognitionLines::fromCloud(const QVariantList& results)
{
    QList<QVariantMap> lines;
    for (const QVariant& result : results)
        appendCloudLines(result.toMap(), lines);
    return lines;
}

QList<QVariantMap> RecognitionLines::fromSecondService(const QVariantList& sentences)
{
    // Each mark in its full-width and its ASCII form.
    static const std::pair<QChar, QChar> kMarks[] = {
        {QChar(0xFF0C), QLatin1Char(',')}, {QChar(0x3002), QLatin1Char('.')},
        {QChar(0xFF1F), QLatin1Char('?')}, {QChar(0xFF01), QLatin1Char('!')},
        {QChar(0xFF1A), QLatin1Char(':')},
    };
    QStringList pieces;
    for (const QVariant& sentence : sentences)
        pieces << sentence.toString();
    for (const auto& [fullWidth, ascii] : kMarks) {
        QStringList cut;
        for (const QString& piece : std::as_const(pieces))
            cut << piece.split(piece.contains(fullWidth) ? fullWidth : ascii);
        pieces = cut;
    }
    QList<QVariantMap> lines;
    for (const QString& piece : std::as_const(pieces))
        lines << QVariantMap{
            {QVSubtitles::kBeginTimeKey, 0}, {QVSubtitles::kEndTimeKey, 0}, {QVSubtitles::kStringKey, piece}};
    return lines;
}

} // namespace app
