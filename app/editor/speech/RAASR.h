#pragma once

#include "app/editor/speech/LongAudioTranscription.h"
#include "app/editor/speech/SpeechCallbacks.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace app {

// Timed subtitle lines (lyric-info records, see engine::QVSubtitles) from
// subtitle files, and from speech through one of three speech services: the
// long-audio transcription service, the cloud speech service and the second
// speech service. The caller picks the service; nothing in the program calls
// one yet.
//
// The services are used only once the user store names them and their
// credentials (SpeechServiceSettings); a call without them fails with
// "Speech service not configured" and sends nothing. Callbacks arrive on
// worker threads. Class members only; thread-safe.
class RAASR
{
public:
    // Subtitle files, chosen by extension ("lrc", "srt", "ass" or "ssa", case
    // ignored); anything else, or a file that cannot be read, gives no lines.
    static QList<QVariantMap> lyricInfoWithFile(const QString& path);
    static QList<QVariantMap> lyricInfoForLyricFile(const QString& path);
    static QList<QVariantMap> lyricInfoForSRTFile(const QString& path);
    static QList<QVariantMap> lyricInfoForASSFile(const QString& path);

    // Long-audio transcription of the file as it is; the completion gets the
    // service's sentences (see LongAudioTranscription).
    static void recognizeAudioWithFilePath(const QString& path, SpeechProgress progress,
                                           SpeechCompletion complention, LongAudioPolling polling = {});
    // The cloud service, listening for `languageCode` first (none: the
    // system's language); the completion gets the reply's "results". The
    // progress is never called.
    static void g_recognizeAudioWithFilePath(const QString& path, const QString& languageCode,
                                             const SpeechProgress& progress, SpeechCompletion complention);
    // The second service with its language model `languageType`; the
    // completion gets the reply's "result". The progress is never called.
    static void bd_recognizeAudioWithFilePath(const QString& path, int languageType,
                                              const SpeechProgress& progress, SpeechCompletion complention);

    // Each service's result as lyric-info records.
    static QList<QVariantMap> lyricInfoForRecognizeInfo(const QVariantList& info);
    static QList<QVariantMap> g_lyricInfoForRecognizeInfo(const QVariantList& info);
    static QList<QVariantMap> bd_lyricInfoForRecognizeInfo(const QVariantList& info);

    // The long-audio service's steps (see LongAudioService).
    static void prepareWithParams(const QVariantMap& params, SpeechStepBlock block);
    static void uploadWithParams(const QVariantMap& params, SpeechStepBlock block);
    static void mergeWithParams(const QVariantMap& params, SpeechStepBlock block);
    static void updateProgressWithParams(const QVariantMap& params, SpeechStepBlock block);
    static void getResultWithParams(const QVariantMap& params, SpeechStepBlock block);
    static QString signaStringWithAppID(const QString& appID, double ts, const QString& apiKey);
    static QString sliceIdForIndex(quint64 index);

    static void bd_fetchTokenWithBlock(SpeechTokenBlock block);

    // The cloud service is not offered to users.
    static bool enableGoogle() { return false; }

    // Once per process, on first use of a service: whether the configured
    // cloud service's host can be found, logged as "Enable Google API:1" or
    // "...:0". Asks nothing while no cloud service is configured. Returns at
    // once; the look-up runs on a worker queue.
    static void initialize();
};

} // namespace app
