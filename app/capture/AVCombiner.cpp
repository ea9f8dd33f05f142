#include "app/capture/AVCombiner.h"

#include "app/base/FreeName.h"
#include "app/capture/CaptureLog.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/Remuxer.h"

#include <QDir>
#include <QFile>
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

std::optional<platform::Error> copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return combinerError(QStringLiteral("Cannot copy \"%1\" to \"%2\"").arg(from, to));
    return std::nullopt;
}

// The combine itself, on the calling (worker) thread.
std::optional<platform::Error> combineFiles(const QString& videoPath, const QString& audioPath,
                                            const QString& output, std::atomic<float>* fraction)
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
    if (!Remuxer::remux(tracks, output, AVCombiner::fileTypeForPathExtention(QFileInfo(output).suffix()),
                        video->duration(), &error, fraction))
        return error;
    return std::nullopt;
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
        const auto error = copyFile(videoPath, output);
        platform::Dispatch::main()->async([complention, output, error] {
            if (complention)
                complention(output, error);
        });
        return false;
    }
    auto fraction = std::make_shared<std::atomic<float>>(0.0f);
    auto running = std::make_shared<std::atomic<bool>>(true);
    pollProgress(fraction, running, progress);
    platform::Dispatch::global()->async([=] {
        std::optional<platform::Error> error =
            preset == kPresetPassthrough
                ? combineFiles(videoPath, audioPath, output, fraction.get())
                : combinerError(QStringLiteral("Unknown export preset \"%1\"").arg(preset));
        platform::Dispatch::main()->async([=] {
            running->store(false);
            if (complention)
                complention(output, error);
        });
    });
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
            return combinerWithVideoPath(
                videoPath, audioPath, true, kPresetPassthrough, std::move(progress),
                [toPath, complention](const QString& combined, const std::optional<platform::Error>& error) {
                    if (!error) {
                        QFile::remove(toPath);
                        QFile::rename(combined, toPath);
                    }
                    if (complention)
                        complention(toPath, error);
                });
        }
        const auto error = copyFile(videoPath, toPath);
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
    const QString intermediate = finalPathForPath(videoPath);
    auto writer = std::make_shared<MovieWriter>(intermediate,
                                                fileTypeForPathExtention(QFileInfo(intermediate).suffix()));
    VideoSettings settings;
    settings.codec = VideoCodec::HEVC;
    settings.size = QSize(int(std::nearbyint(videoSize.width())), int(std::nearbyint(videoSize.height())));
    settings.averageBitRate = compressionBitRate(videoSize, fps, compress);
    settings.expectedFrameRate = fps;
    settings.maxKeyFrameInterval = 300;
    settings.timeScale = 90000;
    platform::Error error;
    if (!writer->addVideoTrack(settings, &error) || !writer->start(&error)) {
        qCWarning(lcCapture) << "Error creating AssetWriter" << error.message();
        writer->cancel();
        if (complention)
            complention(toPath, error);
        return false;
    }
    const double duration = std::max(0.001, source->duration());
    platform::Dispatch::global()->async([=] {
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
        if (failure) {
            writer->cancel();
            QFile::remove(intermediate);
            platform::Dispatch::main()->async([=] {
                if (complention)
                    complention(toPath, failure);
            });
            return;
        }
        // The sound comes over unchanged: from the audio file, else from the source.
        const QString sound = !audioPath.isEmpty() && QFileInfo::exists(audioPath) ? audioPath : videoPath;
        std::optional<platform::Error> combineError;
        const auto soundAsset = MediaAsset::open(sound);
        const QString combined = finalPathForPath(intermediate);
        if (soundAsset && !soundAsset->tracksWithMediaType(MediaType::Audio).isEmpty())
            combineError = combineFiles(intermediate, sound, combined, nullptr);
        else
            combineError = copyFile(intermediate, combined);
        if (!combineError) {
            QFile::remove(toPath);
            QFile::rename(combined, toPath);
        }
        QFile::remove(intermediate);
        platform::Dispatch::main()->async([=] {
            if (complention)
                complention(toPath, combineError);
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
        QFile::remove(output);
        platform::Error error;
        const bool ok =
            Remuxer::remux({{videoPath, MediaType::Audio}}, output, ContainerType::M4A, 0, &error);
        platform::Dispatch::main()->async([self, output, complention, ok, error] {
            self->m_busy = false;
            if (complention)
                complention(output, ok ? std::nullopt : std::optional<platform::Error>(error));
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
