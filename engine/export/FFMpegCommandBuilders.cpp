#include "engine/export/FFMpegCommand.h"

#include "engine/export/FFMpegCommandManager.h"
#include "engine/model/QVASSGenerater.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

namespace engine {

namespace command_builders {

platform::Error builderError(const QString& domain, const QString& message)
{
    return platform::Error::make(domain, 0, message);
}

// Failures found before a run go straight to the caller, on its thread.
void failNow(const FFMpegCommand::CompletionHandler& completion, const platform::Error& error)
{
    qCWarning(lcCommand).noquote() << error.message();
    if (completion)
        completion(error);
}

bool isExistingFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// One spelling for a file whether or not it exists yet, so that an output
// named through a link or a "./" is still recognised as one of the inputs.
QString samenessKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

// Writing over an input would destroy it before the tool reads it.
std::optional<platform::Error> outputIsInput(const QStringList& inputs, const QString& outputPath)
{
    const QString output = samenessKey(outputPath);
    for (const QString& input : inputs) {
        if (samenessKey(input) == output)
            return builderError(FFMpegCommand::kErrorDomain, QStringLiteral("outputPath is an input"));
    }
    return std::nullopt;
}

// The first reason to refuse a job: an input missing (reported as
// `missingError`, when given) or the output being one of the inputs.
std::optional<platform::Error> refusal(const QStringList& inputs, const QString& outputPath,
                                       const std::optional<platform::Error>& missingError)
{
    if (missingError && !std::all_of(inputs.begin(), inputs.end(), isExistingFile))
        return missingError;
    return outputIsInput(inputs, outputPath);
}

// Delivers a refusal to the caller; true when there was one.
bool refused(const FFMpegCommand::CompletionHandler& completion, const std::optional<platform::Error>& error)
{
    if (!error)
        return false;
    failNow(completion, *error);
    return true;
}

void removeFileAt(const QString& path)
{
    if (isExistingFile(path))
        QFile::remove(path);
}

QString joinTime(double seconds)
{
    return FFMpegCommand::exactTimeText(seconds);
}

QString sixDecimals(double value)
{
    return QString::number(value, 'f', 6);
}

int channelCount(const QString& channel)
{
    return channel == QStringLiteral("Mono") ? 1 : 2;
}

QString speedCodecName(const QString& codec)
{
    const QString name = codec.toLower();
    if (name == QStringLiteral("ac-3"))
        return QStringLiteral("ac3");
    if (name == QStringLiteral("mpeg audio"))
        return QStringLiteral("mp2");
    if (name == QStringLiteral("pcm"))
        return QStringLiteral("pcm_s16le");
    return name;
}

QStringList audioTail(const QString& outputPath, const QString& codecName,
                      int sampleRate, int audioBitRate, const QString& channel, CommandTimeRange timeRange)
{
    QStringList arguments;
    if (timeRange.duration > 0)
        arguments << QStringLiteral("-ss") << sixDecimals(timeRange.start) << QStringLiteral("-t")
                  << sixDecimals(timeRange.duration);
    if (!codecName.isEmpty())
        arguments << QStringLiteral("-acodec") << codecName << QStringLiteral("-ar") << QString::number(sampleRate)
                  << QStringLiteral("-ab") << QStringLiteral("%1k").arg(audioBitRate) << QStringLiteral("-ac")
                  << QString::number(channelCount(channel));
    else
        arguments << QStringLiteral("-acodec") << QStringLiteral("copy");
    arguments << QStringLiteral("-y") << FFMpegCommand::toolPath(outputPath);
    return arguments;
}

// A private folder per job for the pieces of a chain; it goes, with
// everything in it, when the job ends on any path.
std::unique_ptr<QTemporaryDir> makePieceFolder()
{
    auto folder = std::make_unique<QTemporaryDir>(platform::userFolder(platform::UserFolder::Temporary) +
                                                  QStringLiteral("/command-XXXXXX"));
    if (!folder->isValid()) {
        qCWarning(lcCommand).noquote() << "no folder for the pieces of a job:" << folder->errorString();
        return nullptr;
    }
    return folder;
}

} // namespace command_builders

// --- Argument lists ---

QString FFMpegCommand::toolPath(const QString& path)
{
    // The tool reads "-x.mp4" as an option and "name:x.mp4" as a protocol;
    // the file protocol's own prefix makes either a plain file name.
    const qsizetype colon = path.indexOf(QLatin1Char(':'));
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const bool looksLikeProtocol = colon >= 0 && (slash < 0 || colon < slash);
    if (path.startsWith(QLatin1Char('-')) || looksLikeProtocol)
        return QStringLiteral("file:") + path;
    return path;
}

QString FFMpegCommand::exactTimeText(double seconds)
{
    const qint64 milliseconds = std::llround(std::max(0.0, seconds) * 1000.0);
    const qint64 wholeSeconds = milliseconds / 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(wholeSeconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(wholeSeconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(wholeSeconds % 60, 2, 10, QLatin1Char('0'))
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

QStringList FFMpegCommand::subtitlesArguments(const QString& inputPath, const QStringList& assPaths,
                                              const QStringList& languages, const QString& outputPath)
{
    QStringList arguments{QStringLiteral("ffmpeg"), QStringLiteral("-i"), toolPath(inputPath)};
    for (const QString& ass : assPaths)
        arguments << QStringLiteral("-i") << toolPath(ass);
    // The sound is mapped only when the movie has one: a silent export keeps
    // its subtitle tracks instead of failing the whole mux.
    arguments << QStringLiteral("-map") << QStringLiteral("0:0") << QStringLiteral("-map") << QStringLiteral("0:1?");
    for (qsizetype i = 0; i < assPaths.size(); ++i)
        arguments << QStringLiteral("-map") << QString::number(i + 1);
    arguments << QStringLiteral("-c:a") << QStringLiteral("copy") << QStringLiteral("-c:v") << QStringLiteral("copy")
              << QStringLiteral("-c:s") << QStringLiteral("copy");
    for (qsizetype i = 0; i < assPaths.size(); ++i)
        arguments << QStringLiteral("-metadata:s:s:%1").arg(i)
                  << QStringLiteral("language=%1").arg(i < languages.size() ? languages[i] : QString());
    arguments << toolPath(outputPath);
    return arguments;
}

QStringList FFMpegCommand::mergeVideoAudioArguments(const QString& videoPath, const QString& audioPath,
                                                    const QString& outputPath)
{
    return {QStringLiteral("ffmpeg"), QStringLiteral("-i"),      toolPath(videoPath), QStringLiteral("-i"),
            toolPath(audioPath),      QStringLiteral("-vcodec"), QStringLiteral("copy"), QStringLiteral("-acodec"),
            QStringLiteral("copy"),   toolPath(outputPath)};
}

QStringList FFMpegCommand::concatArguments(const QStringList& paths, const QString& outputPath)
{
    QStringList pieces;
    for (const QString& path : paths) {
        // The protocol separates its pieces by "|" and has no escape.
        if (path.contains(QLatin1Char('|')))
            return {};
        pieces << toolPath(path);
    }
    return {QStringLiteral("ffmpeg"), QStringLiteral("-i"), QStringLiteral("concat:") + pieces.join(QLatin1Char('|')),
            QStringLiteral("-c"), QStringLiteral("copy"), toolPath(outputPath)};
}

QStringList FFMpegCommand::trimKeepArguments(const QString& inputPath, CommandTimeRange range,
                                             const QString& outputPath)
{
    // Both streams are encoded again, so the cut may fall on the exact
    // millisecond rather than on a whole second.
    return {QStringLiteral("ffmpeg"),   QStringLiteral("-ss"),   command_builders::joinTime(range.start),
            QStringLiteral("-i"),       toolPath(inputPath),     QStringLiteral("-t"),
            command_builders::joinTime(range.duration), QStringLiteral("-c:v"), QStringLiteral("libx264"),
            QStringLiteral("-c:a"),     QStringLiteral("aac"),   QStringLiteral("-strict"),
            QStringLiteral("experimental"), toolPath(outputPath)};
}

QStringList FFMpegCommand::transportStreamArguments(const QString& inputPath, const QString& outputPath)
{
    return {QStringLiteral("ffmpeg"), QStringLiteral("-i"),    toolPath(inputPath),
            QStringLiteral("-vcodec"), QStringLiteral("copy"), QStringLiteral("-acodec"),
            QStringLiteral("copy"),   QStringLiteral("-vbsf"), QStringLiteral("h264_mp4toannexb"),
            toolPath(outputPath),     QStringLiteral("-y")};
}

QStringList FFMpegCommand::separateArguments(const QString& inputPath, const QString& outputPath)
{
    return {QStringLiteral("ffmpeg"), QStringLiteral("-i"),      toolPath(inputPath), QStringLiteral("-vn"),
            QStringLiteral("-y"),     QStringLiteral("-acodec"), QStringLiteral("copy"), toolPath(outputPath)};
}

QStringList FFMpegCommand::speedConvertArguments(const QString& inputPath, const QString& outputPath,
                                                 const QString& audioCodec, int sampleRate, int audioBitRate,
                                                 const QString& channel, CommandTimeRange timeRange)
{
    QStringList arguments{QStringLiteral("ffmpeg"), QStringLiteral("-i"), toolPath(inputPath),
                          QStringLiteral("-vcodec"), QStringLiteral("copy")};
    const QString codec = audioCodec.isEmpty() ? QString() : command_builders::speedCodecName(audioCodec);
    return arguments + command_builders::audioTail(outputPath, codec, sampleRate, audioBitRate, channel,
                                                   timeRange);
}

QStringList FFMpegCommand::audioConvertArguments(const QString& inputPath, const QString& outputPath,
                                                 const QString& audioCodec, int sampleRate, int audioBitRate,
                                                 const QString& channel, CommandTimeRange timeRange)
{
    QStringList arguments{QStringLiteral("ffmpeg"), QStringLiteral("-i"), toolPath(inputPath)};
    const QString codec = audioCodec.isEmpty() ? QString() : audioCodecString(audioCodec).toLower();
    return arguments + command_builders::audioTail(outputPath, codec, sampleRate, audioBitRate, channel,
                                                   timeRange);
}

QString FFMpegCommand::audioCodecString(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QStringLiteral("ac-3"))
        return QStringLiteral("ac3");
    if (lower == QStringLiteral("mpeg audio"))
        return QStringLiteral("mp2");
    if (lower == QStringLiteral("pcm") || lower == QStringLiteral("wav") || lower == QStringLiteral("au") ||
        lower == QStringLiteral("aiff"))
        return QStringLiteral("pcm_s16le");
    if (lower == QStringLiteral("wma"))
        return QStringLiteral("wmav1");
    if (lower == QStringLiteral("m4a") || lower == QStringLiteral("m4b"))
        return QStringLiteral("aac");
    if (lower == QStringLiteral("ogg"))
        return QStringLiteral("flac");
    if (lower == QStringLiteral("amr"))
        return QStringLiteral("amr_nb");
    return lower;
}

bool FFMpegCommand::streamCanbeLoadedByFFMPEG(const QString& path)
{
    AVFormatContext* context = nullptr;
    AVDictionary* options = nullptr;
    // Only local files: a name must never reach the network.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray name = toolPath(path).toUtf8();
    const int result = avformat_open_input(&context, name.constData(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return false;
    avformat_close_input(&context);
    return true;
}

// --- Operations ---

void FFMpegCommand::addSubtitlesWithInputPath(const QString& inputPath,
                                              const std::vector<std::shared_ptr<QVASSGenerater>>& assFiles,
                                              const QString& outputPath, ProcessHandler processBlock,
                                              CompletionHandler completionBlock)
{
    QStringList paths;
    QStringList languages;
    for (const auto& generator : assFiles) {
        if (!generator)
            continue;
        paths << generator->outputPath();
        languages << generator->language();
    }
    if (command_builders::refused(completionBlock, command_builders::outputIsInput(QStringList{inputPath} + paths, outputPath)))
        return;
    prepareRun(std::move(processBlock), std::move(completionBlock));
    runCmd(subtitlesArguments(inputPath, paths, languages, outputPath));
}

void FFMpegCommand::mergeVideoWithVideoPath(const QString& videoPath, const QString& audioPath,
                                            const QString& outputPath, ProcessHandler processBlock,
                                            CompletionHandler completionBlock)
{
    using namespace command_builders;
    if (refused(completionBlock,
                refusal({videoPath, audioPath}, outputPath,
                        builderError(kErrorDomain, QStringLiteral("videoPath or audioPath not exist")))))
        return;
    if (!streamCanbeLoadedByFFMPEG(videoPath) || !streamCanbeLoadedByFFMPEG(audioPath)) {
        failNow(completionBlock,
                builderError(kErrorDomain, QStringLiteral("videoStream or audioStream can not be opened")));
        return;
    }
    removeFileAt(outputPath);
    prepareRun(std::move(processBlock), std::move(completionBlock));
    runOnQueue(QStringLiteral("mergeVideoAudioQueue"), mergeVideoAudioArguments(videoPath, audioPath, outputPath));
}

void FFMpegCommand::mergeVideos(const QStringList& paths, const QString& outputPath, ProcessHandler processBlock,
                                CompletionHandler completionBlock)
{
    using namespace command_builders;
    for (const QString& path : paths) {
        if (!isExistingFile(path)) {
            failNow(completionBlock, builderError(kErrorDomain, QStringLiteral("%1 is not exist!").arg(path)));
            return;
        }
        if (!streamCanbeLoadedByFFMPEG(path)) {
            failNow(completionBlock, builderError(kErrorDomain, QStringLiteral("stream can not be opened")));
            return;
        }
    }
    if (refused(completionBlock, outputIsInput(paths, outputPath)))
        return;
    QStringList arguments = concatArguments(paths, outputPath);
    if (paths.isEmpty() || arguments.isEmpty()) {
        failNow(completionBlock, builderError(kErrorDomain, QStringLiteral("stream can not be opened")));
        return;
    }
    removeFileAt(outputPath);
    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    prepareRun(std::move(processBlock), std::move(completionBlock));
    runOnQueue(QStringLiteral("mergeVideosQueue"), std::move(arguments));
}

void FFMpegCommand::trimVideoWithPath(const QString& path, CommandTimeRange range, int cropType,
                                      float originDuration, const QString& outputPath, ProcessHandler processBlock,
                                      CompletionHandler completionBlock)
{
    using namespace command_builders;
    if (refused(completionBlock,
                refusal({path}, outputPath, builderError(kErrorDomain, QStringLiteral("videoPath not exist")))))
        return;
    removeFileAt(outputPath);
    if (cropType == 0) {
        prepareRun(std::move(processBlock), std::move(completionBlock));
        setExpectedDuration(range.duration);
        runOnQueue(QStringLiteral("cropVideoQueue"), trimKeepArguments(path, range, outputPath));
        return;
    }

    // Removing the range: the parts before and after it become transport
    // streams, which then join byte by byte.
    prepareRun(std::move(processBlock), nullptr);
    CompletionHandler outer = std::move(completionBlock);
    platform::Dispatch::createSerial(QStringLiteral("cropVideoQueue"))
        ->async([self = shared_from_this(), path, range, originDuration, outputPath, outer = std::move(outer)] {
            std::optional<platform::Error> outcome;
            std::unique_ptr<QTemporaryDir> folder = makePieceFolder();
            if (!folder) {
                outcome = builderError(kErrorDomain, QStringLiteral("unknown error."));
            } else {
                const double removedEnd = range.start + range.duration;
                struct Piece
                {
                    double start;
                    double duration;
                };
                const Piece pieces[2] = {{0.0, range.start}, {removedEnd, double(originDuration) - removedEnd}};
                QStringList piecePaths;
                for (int i = 0; i < 2 && !outcome; ++i) {
                    // Nothing to keep on this side of the range.
                    if (pieces[i].duration <= 0)
                        continue;
                    const QString piece = folder->filePath(QStringLiteral("%1.ts").arg(randomString()));
                    outcome = self->runStreamExport(path, pieces[i].start, pieces[i].duration, piece, 0.48f,
                                                    0.48f * float(i));
                    piecePaths << piece;
                }
                if (!outcome && piecePaths.isEmpty())
                    outcome = builderError(kErrorDomain, QStringLiteral("unknown error."));
                if (!outcome) {
                    self->setProgressMapping(0.04f, 0.96f);
                    self->setExpectedDuration(double(originDuration) - range.duration);
                    outcome = self->runCmd(concatArguments(piecePaths, outputPath));
                }
            }
            self->setCompletionHandler(outer);
            self->deliverCompletion(outcome);
        });
}

std::optional<platform::Error> FFMpegCommand::runStreamExport(const QString& path, double startTime,
                                                              double duration, const QString& outputPath,
                                                              float scale, float offset)
{
    std::unique_ptr<QTemporaryDir> folder = command_builders::makePieceFolder();
    if (!folder)
        return command_builders::builderError(kErrorDomain, QStringLiteral("unknown error."));
    const QString movie = folder->filePath(QStringLiteral("%1.mp4").arg(randomString()));

    CompletionHandler outer = completionHandler();
    setCompletionHandler(nullptr);
    setProgressMapping(0.8f * scale, offset);
    setExpectedDuration(duration);
    std::optional<platform::Error> outcome = runCmd(trimKeepArguments(path, {startTime, duration}, movie));
    if (!outcome) {
        setProgressMapping(0.2f * scale, 0.8f * scale + offset);
        outcome = runCmd(transportStreamArguments(movie, outputPath));
        if (outcome)
            command_builders::removeFileAt(outputPath);
    }
    setCompletionHandler(outer);
    return outcome;
}

void FFMpegCommand::exportVideostreamWithFilePath(const QString& path, float startTime, float duration,
                                                  const QString& outputPath, ProcessHandler processBlock,
                                                  CompletionHandler completionBlock)
{
    using namespace command_builders;
    if (refused(completionBlock,
                refusal({path}, outputPath, builderError(kErrorDomain, QStringLiteral("videoPath not exist")))))
        return;
    prepareRun(std::move(processBlock), nullptr);
    platform::Dispatch::createSerial(QStringLiteral("exportVideoStream"))
        ->async([self = shared_from_this(), path, startTime, duration, outputPath,
                 outer = std::move(completionBlock)] {
            const auto outcome = self->runStreamExport(path, startTime, duration, outputPath, 1.0f, 0.0f);
            self->setCompletionHandler(outer);
            self->deliverCompletion(outcome);
        });
}

void FFMpegCommand::convertVideoStreamWithFilePath(const QString& path, const QString& outputPath,
                                                   ProcessHandler processBlock, CompletionHandler completionBlock)
{
    if (command_builders::refused(completionBlock, command_builders::outputIsInput({path}, outputPath)))
        return;
    prepareRun(std::move(processBlock), std::move(completionBlock));
    runOnQueue(QStringLiteral("exportVideoStream"), transportStreamArguments(path, outputPath));
}

void FFMpegCommand::separateWithVideoPath(const QString& path, const QString& outputPath,
                                          ProcessHandler processBlock, CompletionHandler completionBlock)
{
    if (command_builders::refused(completionBlock, command_builders::outputIsInput({path}, outputPath)))
        return;
    prepareRun(std::move(processBlock), std::move(completionBlock));
    runOnQueue(QStringLiteral("seperateAudioStream"), separateArguments(path, outputPath));
}

void FFMpegCommand::runCheckedConversion(const QString& inputPath, const QString& outputPath,
                                         const QStringList& arguments, double partDuration,
                                         ProcessHandler processBlock, CompletionHandler completionBlock)
{
    using namespace command_builders;
    if (refused(completionBlock, refusal({inputPath}, outputPath,
                                         builderError(kInputErrorDomain, QStringLiteral("input file not exist")))))
        return;
    prepareRun(std::move(processBlock), std::move(completionBlock));
    setExpectedDuration(partDuration);
    runCmd(arguments);
}

void FFMpegCommand::speedConvertVideoWithInputPath(const QString& inputPath, const QString& outputPath,
                                                   const QString& audioCodec, int sampleRate, int audioBitRate,
                                                   const QString& channel, CommandTimeRange timeRange,
                                                   ProcessHandler processBlock, CompletionHandler completionBlock)
{
    runCheckedConversion(
        inputPath, outputPath,
        speedConvertArguments(inputPath, outputPath, audioCodec, sampleRate, audioBitRate, channel, timeRange),
        timeRange.duration, std::move(processBlock), std::move(completionBlock));
}

void FFMpegCommand::convertAudioWithInputPath(const QString& inputPath, const QString& outputPath,
                                              const QString& audioCodec, int sampleRate, int audioBitRate,
                                              const QString& channel, CommandTimeRange timeRange,
                                              ProcessHandler processBlock, CompletionHandler completionBlock)
{
    runCheckedConversion(
        inputPath, outputPath,
        audioConvertArguments(inputPath, outputPath, audioCodec, sampleRate, audioBitRate, channel, timeRange),
        timeRange.duration, std::move(processBlock), std::move(completionBlock));
}

} // namespace engine
