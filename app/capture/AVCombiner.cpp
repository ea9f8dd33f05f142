#include "app/capture/AVCombiner.h"

#include "app/base/FreeName.h"
#include "app/capture/CaptureLog.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/Remuxer.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cmath>

namespace app {

using namespace platform::media;

namespace {

platform::Error combinerError(const QString& message)
{
    return platform::Error::make(QStringLiteral("AVCombiner"), -1, message);
}

// Polls `fraction` every 0.1 s on the main queue until `running` is cleared.
void pollProgress(const std::shared_ptr<std::atomic<float>>& fraction,
                  const std::shared_ptr<std::atomic<bool>>& running, const AVCombiner::Progress& progress)
{
    if (!running->load())
        return;
    if (progress)
        progress(fraction->load());
    platform::Dispatch::main()->after(
        0.1, [fraction, running, progress] { pollProgress(fraction, running, progress); });
}

// The container a combine or re-encoding of this video writes: the one its
// extension names, whatever the output is called.
ContainerType containerForVideo(const QString& videoPath)
{
    return AVCombiner::fileTypeForPathExtention(QFileInfo(videoPath).suffix());
}

// The combine itself, on the calling (worker) thread.
std::optional<platform::Error> combineFiles(const QString& videoPath, const QString& audioPath,
                                            const QString& output, ContainerType type,
                                            std::atomic<float>* fraction)
{
    const auto video = MediaAsset::open(videoPath);
    if (!video)
        return combinerError(QStringLiteral("Cannot read \"%1\"").arg(videoPath));
    if (video->tracksWithMediaType(MediaType::Video).isEmpty())
        return combinerError(QStringLiteral("\"%1\" has no picture track").arg(videoPath));
    const auto audio = MediaAsset::open(audioPath);
    QList<Remuxer::Track> tracks;
    if (audio && !audio->tracksWithMediaType(MediaType::Audio).isEmpty() && audio->duration() > 0.1)
        tracks.append({audioPath, MediaType::Audio});
    if (video->duration() > 0.1)
        tracks.append({videoPath, MediaType::Video});
    // A movie that already carries sound keeps it as a second sound track.
    if (!video->tracksWithMediaType(MediaType::Audio).isEmpty() && video->duration() > 0.1)
        tracks.append({videoPath, MediaType::Audio});
    if (tracks.isEmpty())
        return combinerError(QStringLiteral("Nothing to combine"));
    platform::Error error;
    if (!Remuxer::remux(tracks, output, type, video->duration(), &error, fraction))
        return error;
    return std::nullopt;
}

// Runs `work` on a global queue while `progress` follows its fraction; the
// completion gets `output` and the result on the main queue.
void combineInBackground(std::function<std::optional<platform::Error>(std::atomic<float>* fraction)> work,
                         const QString& output, const AVCombiner::Progress& progress,
                         const AVCombiner::Complention& complention)
{
    auto fraction = std::make_shared<std::atomic<float>>(0.0f);
    auto running = std::make_shared<std::atomic<bool>>(true);
    pollProgress(fraction, running, progress);
    platform::Dispatch::global()->async([=] {
        const std::optional<platform::Error> error = work(fraction.get());
        platform::Dispatch::main()->async([=] {
            running->store(false);
            if (complention)
                complention(output, error);
        });
    });
}

} // namespace

std::shared_ptr<AVCombiner> AVCombiner::create()
{
    return std::shared_ptr<AVCombiner>(new AVCombiner());
}

ContainerType AVCombiner::fileTypeForPathExtention(const QString& extention)
{
    static const QStringList mpeg4{QStringLiteral("mp4"), QStringLiteral("MP4")};
    static const QStringList quickTime{QStringLiteral("mov"), QStringLiteral("MOV"), QStringLiteral("qt"),
                                       QStringLiteral("QT")};
    static const QStringList m4v{QStringLiteral("m4v"), QStringLiteral("M4V")};
    if (quickTime.contains(extention))
        return ContainerType::QuickTime;
    if (m4v.contains(extention))
        return ContainerType::M4V;
    if (extention == QLatin1String("m4a"))
        return ContainerType::M4A;
    return ContainerType::MPEG4;
}

QString AVCombiner::finalPathForPath(const QString& videoPath, const QString& extention)
{
    const QFileInfo info(videoPath);
    const QString suffix = extention.isEmpty() ? info.suffix() : extention;
    const QString wanted = info.completeBaseName() + QStringLiteral("-final.") + suffix;
    const QDir folder = info.absoluteDir();
    // Never over a file the user already has.
    return folder.filePath(app::validNameForContents(wanted, folder.entryList(QDir::Files)));
}

bool AVCombiner::combinerWithVideoPath(const QString& videoPath, const QString& audioPath, bool,
                                       const QString& preset, Progress progress, Complention complention)
{
    const QString output = finalPathForPath(videoPath);
    if (!QFileInfo::exists(audioPath)) {
        const auto error = platform::copyFileReplacing(videoPath, output);
        platform::Dispatch::main()->async([complention, output, error] {
            if (complention)
                complention(output, error);
        });
        return false;
    }
    combineInBackground(
        [=](std::atomic<float>* fraction) {
            return preset == kPresetPassthrough
                       ? combineFiles(videoPath, audioPath, output, containerForVideo(videoPath), fraction)
                       : combinerError(QStringLiteral("Unknown export preset \"%1\"").arg(preset));
        },
        output, progress, complention);
    return true;
}

bool AVCombiner::combineWithVideoPath(const QString& videoPath, const QString& audioPath, bool needClipAudio,
                                      const QString& preset, Progress progress, Complention complention)
{
    m_complention = std::move(complention);
    m_busy = true;
    auto self = shared_from_this();
    return combinerWithVideoPath(videoPath, audioPath, needClipAudio, preset, std::move(progress),
                                 [self](const QString& output, const std::optional<platform::Error>& error) {
                                     self->m_busy = false;
                                     if (self->m_complention)
                                         self->m_complention(output, error);
                                 });
}

qint64 AVCombiner::compressionBitRate(QSizeF size, float fps, unsigned compress)
{
    const double factor = compress == 1 ? 0.05 : 0.02;
    return qint64(double(qint64(size.width() * size.height())) * (double(fps) * factor));
}

bool AVCombiner::compressVideoPath(const QString& videoPath, const QString& audioPath, const QString& toPath,
                                   QSizeF videoSize, float fps, unsigned compress, Progress progress,
                                   Complention complention)
{
    if (compress == 0) {
        if (!audioPath.isEmpty() && QFileInfo::exists(audioPath)) {
            combineInBackground(
                [=](std::atomic<float>* fraction) {
                    return platform::writeReplacing(toPath, [&](const QString& path) {
                        return combineFiles(videoPath, audioPath, path, containerForVideo(videoPath),
                                            fraction);
                    });
                },
                toPath, progress, complention);
            return true;
        }
        const auto error = platform::copyFileReplacing(videoPath, toPath);
        if (complention)
            complention(toPath, error);
        return true;
    }

    const auto source = MediaAsset::open(videoPath);
    if (!source || source->tracksWithMediaType(MediaType::Video).isEmpty()) {
        if (complention)
            complention(
                toPath,
                combinerError(QStringLiteral("\"%1\" has no picture track to compress").arg(videoPath)));
        return false;
    }
    platform::Error error;
    auto partial = platform::ReplacementFile::beside(toPath, &error);
    if (!partial) {
        if (complention)
            complention(toPath, error);
        return false;
    }
    // The re-encoded picture: the result itself when there is no sound to add.
    auto intermediate = std::make_shared<platform::ReplacementFile>(std::move(*partial));
    const ContainerType container = containerForVideo(videoPath);
    auto writer = std::make_shared<MovieWriter>(intermediate->path(), container);
    // A file made from another is made again after a crash: fragments would
    // only cost a second copy at the end.
    writer->setMovieFragmentInterval(0);
    VideoSettings settings;
    settings.codec = VideoCodec::HEVC;
    settings.size = QSize(int(std::nearbyint(videoSize.width())), int(std::nearbyint(videoSize.height())));
    settings.averageBitRate = compressionBitRate(videoSize, fps, compress);
    settings.expectedFrameRate = fps;
    settings.maxKeyFrameInterval = 300;
    settings.timeScale = 90000;
    if (!writer->addVideoTrack(settings, &error) || !writer->start(&error)) {
        qCWarning(lcCapture) << "Error creating AssetWriter" << error.message();
        writer->cancel();
        if (complention)
            complention(toPath, error);
        return false;
    }
    const double duration = std::max(0.001, source->duration());
    platform::Dispatch::global()->async([=]() mutable {
        std::optional<platform::Error> failure;
        platform::Error readError;
        qint64 lastPts = -1;
        MediaAsset::readVideoFrames(
            videoPath,
            [&](const PixelBufferPtr& frame, double seconds) {
                const qint64 pts = std::max(lastPts + 1, qint64(std::llround(seconds * 90000)));
                platform::Error appendError;
                if (!writer->appendVideo(frame, pts, &appendError)) {
                    failure = appendError;
                    return false;
                }
                lastPts = pts;
                const float done = float(seconds / duration);
                platform::Dispatch::main()->async([progress, done] {
                    if (progress)
                        progress(done);
                });
                return true;
            },
            &readError);
        platform::Error finishError;
        if (!failure && !writer->finish(&finishError))
            failure = finishError;
        std::optional<platform::Error> result = failure;
        if (failure) {
            writer->cancel();
        } else {
            // The sound comes over unchanged: from the audio file, else from the source.
            const QString sound =
                !audioPath.isEmpty() && QFileInfo::exists(audioPath) ? audioPath : videoPath;
            const auto soundAsset = MediaAsset::open(sound);
            if (soundAsset && !soundAsset->tracksWithMediaType(MediaType::Audio).isEmpty()) {
                result = platform::writeReplacing(toPath, [&](const QString& path) {
                    return combineFiles(intermediate->path(), sound, path, container, nullptr);
                });
            } else {
                result = intermediate->commit();
            }
        }
        intermediate.reset(); // gone before the caller hears of the result
        platform::Dispatch::main()->async([=] {
            if (complention)
                complention(toPath, result);
        });
    });
    return true;
}

bool AVCombiner::separateAudioFromVideo(const QString& videoPath, const QString& audioPath,
                                        Complention complention)
{
    if (!QFileInfo::exists(videoPath))
        return false;
    const QString output =
        audioPath.isEmpty() ? finalPathForPath(videoPath, QStringLiteral("m4a")) : audioPath;
    auto self = shared_from_this();
    m_busy = true;
    platform::Dispatch::global()->async([self, videoPath, output, complention] {
        const auto error =
            platform::writeReplacing(output, [&](const QString& path) -> std::optional<platform::Error> {
                platform::Error remuxError;
                if (!Remuxer::remux({{videoPath, MediaType::Audio}}, path, ContainerType::M4A, 0,
                                    &remuxError))
                    return remuxError;
                return std::nullopt;
            });
        platform::Dispatch::main()->async([self, output, complention, error] {
            self->m_busy = false;
            if (complention)
                complention(output, error);
        });
    });
    return true;
}

bool AVCombiner::separateAudioFromVideoWithCombiner(const QString& videoPath, const QString& audioPath,
                                                    Complention complention)
{
    return create()->separateAudioFromVideo(videoPath, audioPath, std::move(complention));
}

} // namespace app
