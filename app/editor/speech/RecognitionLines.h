#pragma once

#include <QList>
#include <QVariant>
#include <QVariantMap>

namespace app {

// The speech services' answers as lyric-info records, the timed lines that
// subtitle files are read into (engine::QVSubtitles). Stateless and
// thread-safe.
class RecognitionLines
{
public:
    // The long-audio service's sentences: "bg" and "ed" in milliseconds,
    // "onebest" the text, "speaker" its speaker. Sentences without a text or
    // a speaker are skipped.
    static QList<QVariantMap> fromLongAudio(const QVariantList& results);
    // The cloud service's timed words, gathered into lines: a word that lasts
    // at least 0.5 s (0.4 s in Chinese or Japanese) starts a new line a second
    // before its end at most, shorter words join the open line.
    static QList<QVariantMap> fromCloud(const QVariantList& results);
    // The second service's sentences, cut at every comma, full stop, question
    // mark, exclamation mark and colon (full-width ones where the text has
    // them), without times.
    static QList<QVariantMap> fromSecondService(const QVariantList& sentences);
};

} // namespace app
