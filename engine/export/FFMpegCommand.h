#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QStringList>

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

class QVASSGenerater;

// A span of media time in seconds.
struct CommandTimeRange
{
    double start = 0;
    double duration = 0;
};

// One job of the in-process command runner: its tag, callbacks, the duration
// the tool reported for its inputs and whether a status line reached it.
//
// Command lines are argument lists handed straight to the embedded tool; they
// are never joined into a text and split again, so no file name can add,
// remove or change an argument. The "!#$"-joined text exists only for the log.
//
// Ownership: held by shared_ptr. The registry (FFMpegCommandManager) keeps a
// command alive while one of its runs is registered; a queued builder keeps it
// alive until its run has delivered. Every member is thread-safe. Progress and
// completion callbacks are always called on the main queue, the completion
// after the run's last progress delivery; a builder that refuses its inputs
// calls the completion at once on the caller's thread.
class FFMpegCommand : public std::enable_shared_from_this<FFMpegCommand>
{
public:
    using ProcessHandler = std::function<void(float fraction)>;
    // No error: the run succeeded.
    using CompletionHandler = std::function<void(const std::optional<platform::Error>& error)>;

    static inline const QString kErrorDomain = QStringLiteral("DuvivIDI");
    static inline const QString kInputErrorDomain = QStringLiteral("com.duvividi");
    static inline const QString kArgumentSeparator = QStringLiteral("!#$");

    static std::shared_ptr<FFMpegCommand> create();
    ~FFMpegCommand();

    // --- Job record ---
    // "<seconds since 1970>_<0..9999>".
    static QString randomString();
    QString processTag() const;
    void setProcessTag(const QString& tag);
    ProcessHandler processHandler() const;
    void setProcessHandler(ProcessHandler handler);
    CompletionHandler completionHandler() const;
    void setCompletionHandler(CompletionHandler handler);
    bool isProcess() const;
    void setIsProcess(bool value);
    // Seconds, whole seconds plus one, of the longest input the tool opened in
    // the current run (or of the part a trim keeps); 0 until known, negative
    // never.
    std::int64_t duration() const;
    void setDuration(std::int64_t seconds);
    // An input of the current run reported its length: the run's duration
    // becomes the longest so far.
    void noteInputDuration(std::int64_t seconds);
    // Marks that a status line reached the job and queues the fraction to the
    // progress callback on the main queue (the callback is read at delivery).
    void setProcess(float fraction);
    // A started command cannot be stopped; kept for callers that ask.
    void stopRuning();

    // --- Runner ---
    // Runs the tool synchronously on the calling thread with `arguments`
    // (the first one "ffmpeg"), registered under a fresh tag for the length
    // of the run, then delivers the outcome to the completion callback.
    // Success means the tool ended normally with status 0, every output
    // finished. Returns the outcome too, so a chain of runs on one thread
    // need not wait for the main queue.
    std::optional<platform::Error> runCmd(const QStringList& arguments);
    // The log form of a command line.
    static QString commandLineText(const QStringList& arguments);
    // Installs the process's library log callback. The tool stands in front
    // of it, so that a run's log settings ("-d", "-loglevel", "-report") stay
    // with the run: the callback gets the program's other lines up to the
    // process's log level and a run's lines up to the run's, and writes what
    // it gets. Thread-safe.
    using LibraryLogCallback = void (*)(void* object, int level, const char* format, va_list arguments);
    static void setLibraryLogCallback(LibraryLogCallback callback);

    // --- Builders (the job-level operations) ---
    // Blocks the caller for the run.
    void addSubtitlesWithInputPath(const QString& inputPath, const std::vector<std::shared_ptr<QVASSGenerater>>& assFiles,
                                   const QString& outputPath, ProcessHandler processBlock,
                                   CompletionHandler completionBlock);
    // Returns after the checks; the run goes on queue "mergeVideoAudioQueue".
    void mergeVideoWithVideoPath(const QString& videoPath, const QString& audioPath, const QString& outputPath,
                                 ProcessHandler processBlock, CompletionHandler completionBlock);
    // Joins MPEG transport streams byte by byte; queue "mergeVideosQueue".
    void mergeVideos(const QStringList& paths, const QString& outputPath, ProcessHandler processBlock,
                     CompletionHandler completionBlock);
    // cropType 0 keeps `range` (queue "cropVideoQueue"), any other removes it.
    void trimVideoWithPath(const QString& path, CommandTimeRange range, int cropType, float originDuration,
                           const QString& outputPath, ProcessHandler processBlock,
                           CompletionHandler completionBlock);
    void exportVideostreamWithFilePath(const QString& path, float startTime, float duration,
                                       const QString& outputPath, ProcessHandler processBlock,
                                       CompletionHandler completionBlock);
    // Stream copy into an MPEG transport stream; queue "exportVideoStream".
    void convertVideoStreamWithFilePath(const QString& path, const QString& outputPath,
                                        ProcessHandler processBlock, CompletionHandler completionBlock);
    // Copies the audio out; queue "seperateAudioStream".
    void separateWithVideoPath(const QString& path, const QString& outputPath, ProcessHandler processBlock,
                               CompletionHandler completionBlock);
    // Both block the caller for the run. An empty codec copies the audio.
    void speedConvertVideoWithInputPath(const QString& inputPath, const QString& outputPath,
                                        const QString& audioCodec, int sampleRate, int audioBitRate,
                                        const QString& channel, CommandTimeRange timeRange,
                                        ProcessHandler processBlock, CompletionHandler completionBlock);
    void convertAudioWithInputPath(const QString& inputPath, const QString& outputPath, const QString& audioCodec,
                                   int sampleRate, int audioBitRate, const QString& channel,
                                   CommandTimeRange timeRange, ProcessHandler processBlock,
                                   CompletionHandler completionBlock);

    // Whether the library opens the file as an input (no stream information).
    static bool streamCanbeLoadedByFFMPEG(const QString& path);
    // Encoder name for a codec or format name.
    static QString audioCodecString(const QString& name);

    // --- Argument lists of the builders (also what the tests compare) ---
    // A path as the tool must read it: "file:" + path when it could read as
    // an option or a protocol.
    static QString toolPath(const QString& path);
    static QStringList subtitlesArguments(const QString& inputPath, const QStringList& assPaths,
                                          const QStringList& languages, const QString& outputPath);
    static QStringList mergeVideoAudioArguments(const QString& videoPath, const QString& audioPath,
                                                const QString& outputPath);
    // Empty when a piece holds "|", which the concat protocol cannot carry.
    static QStringList concatArguments(const QStringList& paths, const QString& outputPath);
    static QStringList trimKeepArguments(const QString& inputPath, CommandTimeRange range,
                                         const QString& outputPath);
    static QStringList transportStreamArguments(const QString& inputPath, const QString& outputPath);
    static QStringList separateArguments(const QString& inputPath, const QString& outputPath);
    static QStringList speedConvertArguments(const QString& inputPath, const QString& outputPath,
                                             const QString& audioCodec, int sampleRate, int audioBitRate,
                                             const QString& channel, CommandTimeRange timeRange);
    static QStringList audioConvertArguments(const QString& inputPath, const QString& outputPath,
                                             const QString& audioCodec, int sampleRate, int audioBitRate,
                                             const QString& channel, CommandTimeRange timeRange);
    // "HH:MM:SS.mmm", the exact time to the millisecond.
    static QString exactTimeText(double seconds);

private:
    FFMpegCommand() = default;

    // Stores the callbacks of the next run and clears its progress mapping.
    void prepareRun(ProcessHandler processBlock, CompletionHandler completionBlock);
    // Runs on a new serial queue labelled `label`, keeping the command alive.
    void runOnQueue(const QString& label, QStringList arguments);
    // A chain of runs reports one progress: each step's fraction f reaches
    // the handler as f * scale + offset, mapped when the tool reports it so
    // that a step's late delivery keeps its own mapping.
    void setProgressMapping(float scale, float offset);
    // A run that writes only part of its input measures its progress
    // against the part's length (seconds; 0 or less: the inputs' length).
    void setExpectedDuration(double seconds);
    // The two audio-setting conversions: checks, then runs on this thread.
    void runCheckedConversion(const QString& inputPath, const QString& outputPath, const QStringList& arguments,
                              double partDuration, ProcessHandler processBlock, CompletionHandler completionBlock);
    // Delivers `outcome` to the completion callback on the main queue.
    void deliverCompletion(const std::optional<platform::Error>& outcome);
    // The remove-range trim and the stream export run their steps one after
    // another on one queue; these are their bodies.
    std::optional<platform::Error> runStreamExport(const QString& path, double startTime, double duration,
                                                   const QString& outputPath, float scale, float offset);

    mutable std::mutex m_mutex;
    QString m_processTag;
    ProcessHandler m_processHandler;
    CompletionHandler m_completionHandler;
    bool m_isProcess = false;
    std::int64_t m_duration = 0;
    std::int64_t m_expectedDuration = 0;
    float m_progressScale = 1;
    float m_progressOffset = 0;
};

using FFMpegCommandPtr = std::shared_ptr<FFMpegCommand>;

} // namespace engine
