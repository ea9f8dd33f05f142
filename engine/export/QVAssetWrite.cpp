#include "engine/export/QVAssetWrite.h"

#include "engine/export/AudioWriter.h"
#include "engine/export/FFMpegCommand.h"
#include "engine/model/QVVideoGeneral.h"
#include "platform/foundation/UserFolders.h"
#include "platform/media/MovieWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace engine {

namespace assetwrite_detail {

Q_LOGGING_CATEGORY(lcAssetWrite, "vd.engine.export.assetwrite")

using platform::media::ContainerType;
using platform::media::ProResProfile;
using platform::media::VideoCodec;

const QString kProResFamily = QStringLiteral("Apple ProRes");
const QString kProRes422 = QStringLiteral("Apple ProRes 422");
const QString kProRes4444 = QStringLiteral("Apple ProRes 4444");
const QString kLinearPCM = QStringLiteral("Linear PCM");
// The platform writer takes the sound itself at this rate only.
constexpr int kDirectSoundRate = 44100;
// Pictures are stamped in milliseconds.
constexpr int kPictureTimeScale = 1000;
// An export is not live: a slower preset than a recording's buys a smaller
// file at the same bit rate and still encodes 720p many times faster than
// real time.
const QString kEncoderPreset = QStringLiteral("veryfast");

// A ProRes name must say more than the family name alone ("Apple ProRes
// 422 HQ", ...).
bool isProResName(const QString& codec)
{
    return codec.size() > kProResFamily.size() && codec.contains(kProResFamily);
}

struct PictureCodec
{
    VideoCodec codec = VideoCodec::H264;
    ProResProfile profile = ProResProfile::Standard;
};

PictureCodec pictureCodecForName(const QString& name)
{
    if (name == QLatin1String("H265"))
        return {VideoCodec::HEVC};
    if (name.size() >= kProRes422.size() && name.contains(kProRes422)) {
        if (name.contains(QLatin1String("HQ")))
            return {VideoCodec::ProRes, ProResProfile::HQ};
        if (name.contains(QLatin1String("LT")))
            return {VideoCodec::ProRes, ProResProfile::LT};
        if (name.contains(QLatin1String("Proxy")))
            return {VideoCodec::ProRes, ProResProfile::Proxy};
        return {VideoCodec::ProRes, ProResProfile::Standard};
    }
    if (name == kProRes4444)
        return {VideoCodec::ProRes, ProResProfile::FourFourFourFour};
    return {};
}

ContainerType containerForExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower == QLatin1String("mov"))
        return ContainerType::QuickTime;
    if (lower == QLatin1String("m4v"))
        return ContainerType::M4V;
    return ContainerType::MPEG4;
}

// The separate sound file is named after its codec, which also makes the
// transcoder pick the matching container.
QString audioExtension(const QString& audioCodec)
{
    if (audioCodec == kLinearPCM)
        return QStringLiteral("wav");
    if (audioCodec.isEmpty())
        return QStringLiteral("aac");
    return audioCodec.toLower();
}

platform::Error writeError(const QString& message)
{
    return platform::Error::make(QVAssetWrite::kErrorDomain, 0, message);
}

} // namespace assetwrite_detail

bool QVAssetWrite::isSupportWithFormat(const QString& format, const QString& videoCodec, const QString& audioCodec)
{
    using namespace assetwrite_detail;
    if (videoCodec.isEmpty())
        return false;
    const QString container = format.toLower();
    const bool quickTime = container == QLatin1String("mov");
    if (!quickTime && container != QLatin1String("mp4") && container != QLatin1String("m4v"))
        return false;
    // ProRes pictures and PCM sound exist only in QuickTime movies: FFmpeg's
    // MPEG-4 muxers refuse both.
    const bool proRes = isProResName(videoCodec);
    const bool video = videoCodec == QLatin1String("H264") || videoCodec == QLatin1String("H265") ||
                       (proRes && quickTime);
    const bool audio = audioCodec == QLatin1String("AAC") || (quickTime && audioCodec == kLinearPCM);
    return video && audio;
}

QVAssetWrite::QVAssetWrite() = default;

QVAssetWrite::~QVAssetWrite()
{
    // Unfinished: the output is incomplete, so nothing of it stays.
    if (m_writter && !m_finished)
        m_writter->cancel();
    removeTemporaryFiles();
}

bool QVAssetWrite::exportWithPath(const QString& path, QSizeF outputSize, float fps, const QString& videoCodec,
                                  int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate,
                                  const QString& channel, platform::Error* error)
{
    using namespace assetwrite_detail;
    using platform::media::MovieWriter;
    if (m_opened)
        return failOpening(writeError(QStringLiteral("The writer is already open")), error);
    m_opened = true;
    m_isHadAudioTrack = sampleRate == kDirectSoundRate;
    m_exportPath = path;
    m_sampleRate = sampleRate;

    QTemporaryDir folder(QDir(platform::userFolder(platform::UserFolder::Temporary))
                             .filePath(QStringLiteral("asset-write-XXXXXX")));
    if (!folder.isValid())
        return failOpening(writeError(QStringLiteral("Cannot make a temporary folder: %1").arg(folder.errorString())),
                           error);
    folder.setAutoRemove(false);
    m_tempFolder = folder.path();
    const QString extension = QFileInfo(path).suffix();
    if (!m_isHadAudioTrack)
        m_tempVideoPath = temporaryFilePath(extension);
    m_tempAudioPath = temporaryFilePath(audioExtension(audioCodec));

    // Opened on both paths: callers' sound blocks follow its frame size.
    m_audioWriter = std::make_unique<AudioWriter>();
    platform::Error failure;
    if (!m_audioWriter->exportAudioWithOutputPath(m_tempAudioPath, audioCodec, sampleRate, channel, audioBitRate,
                                                  &failure))
        return failOpening(failure, error);
    m_audioFrameSize = m_audioWriter->frameSize();

    // Without pictures the output would be a sound file, which the
    // transcoder writes; this writer makes movies only.
    if (videoCodec.isEmpty())
        return failOpening(writeError(QStringLiteral("No video codec")), error);
    if (!QVVideoGeneral::isNormalSize(outputSize))
        return failOpening(writeError(QStringLiteral("Export size error")), error);

    const QString moviePath = m_isHadAudioTrack ? m_exportPath : m_tempVideoPath;
    m_writter = std::make_unique<MovieWriter>(moviePath, containerForExtension(extension));
    // The index goes at the end: an export that fails is removed anyway.
    m_writter->setMovieFragmentInterval(0);

    const PictureCodec picture = pictureCodecForName(videoCodec);
    platform::media::VideoSettings video;
    video.codec = picture.codec;
    video.proResProfile = picture.profile;
    video.size = QSize(int(std::nearbyint(outputSize.width())), int(std::nearbyint(outputSize.height())));
    video.expectedFrameRate = fps > 0 ? fps : 30;
    video.timeScale = kPictureTimeScale;
    video.encoderPreset = kEncoderPreset;
    if (picture.codec == VideoCodec::H264) {
        video.averageBitRate = qint64(videoBitRate) * 1000;
        const float interval = m_keyFrameInterval > 0 ? m_keyFrameInterval : float(video.expectedFrameRate);
        video.maxKeyFrameInterval = std::max(1, int(std::lround(interval)));
    }
    if (!m_writter->addVideoTrack(video, &failure))
        return failOpening(failure, error);

    if (m_isHadAudioTrack) {
        platform::media::AudioSettings sound;
        if (audioCodec == kLinearPCM)
            sound.codec = platform::media::AudioCodec::PCM16;
        else if (audioCodec != QLatin1String("AAC"))
            qCWarning(lcAssetWrite) << "sound codec" << audioCodec << "is written as AAC";
        sound.sampleRate = sampleRate;
        sound.channels = channel == QLatin1String("Mono") ? 1 : 2;
        sound.bitRate = qint64(audioBitRate) * 1000;
        m_audioTrack = m_writter->addAudioTrack(sound, &failure);
        if (m_audioTrack < 0)
            return failOpening(failure, error);
    }
    if (!m_writter->start(&failure))
        return failOpening(failure, error);
    return true;
}

void QVAssetWrite::addVideoFrame(const platform::media::PixelBufferPtr& buffer, float time)
{
    using namespace assetwrite_detail;
    if (!buffer || !m_writter || m_failure || m_finished)
        return;
    if (buffer->width() <= 10 || buffer->height() <= 10)
        return;
    const qint64 pts = qint64(std::trunc(double(time) * kPictureTimeScale));
    if (pts <= m_lastVideoPts) {
        qCWarning(lcAssetWrite) << "picture at" << time << "s is not after the previous one; dropped";
        return;
    }
    platform::Error failure;
    if (m_writter->appendVideo(buffer, pts, &failure))
        m_lastVideoPts = pts;
    else
        fail(failure);
}

void QVAssetWrite::addAuioData(const std::int16_t* samples, int length, float time)
{
    if (!samples || length <= 0 || !m_audioWriter || m_failure || m_finished)
        return;
    platform::Error failure;
    if (m_isHadAudioTrack) {
        if (!m_writter)
            return;
        std::vector<float> converted(size_t(length), 0.0f);
        for (int i = 0; i < length; ++i)
            converted[size_t(i)] = float(samples[i]) / 32768.0f;
        const qint64 start = qint64(std::trunc(double(time) * m_sampleRate));
        if (!m_writter->appendAudioAt(m_audioTrack, converted.data(), length, 1, m_sampleRate, start, &failure))
            fail(failure);
        return;
    }
    if (m_audioWriter->addAuioData(samples, length, time, &failure))
        m_soundGiven = true;
    else
        fail(failure);
}

void QVAssetWrite::finishedWithCompletionHandler(CompletionHandler handler)
{
    using namespace assetwrite_detail;
    if (m_finished) {
        if (handler)
            handler(writeError(QStringLiteral("The writer has already finished")));
        return;
    }
    m_finished = true;
    if (!m_opened)
        fail(writeError(QStringLiteral("The writer was never opened")));
    platform::Error failure;
    if (m_audioWriter && !m_audioWriter->endWrite(&failure) && !m_isHadAudioTrack)
        fail(failure);
    if (m_writter && !m_failure && !m_writter->finish(&failure))
        fail(failure);
    if (m_failure) {
        // Whatever was written of the output is incomplete.
        if (m_writter)
            m_writter->cancel();
        removeTemporaryFiles();
        if (handler)
            handler(m_failure);
        return;
    }
    if (m_isHadAudioTrack) {
        removeTemporaryFiles();
        if (handler)
            handler(std::nullopt);
        return;
    }
    joinTemporaryFiles(std::move(handler));
}

void QVAssetWrite::joinTemporaryFiles(CompletionHandler handler)
{
    using namespace assetwrite_detail;
    // The join outlives this writer when the caller lets it go: the folder
    // becomes the join's, which removes it when done.
    const QString folder = m_tempFolder;
    m_tempFolder.clear();
    const auto done = [folder, handler = std::move(handler)](const std::optional<platform::Error>& error) {
        QDir(folder).removeRecursively();
        if (error)
            qCWarning(lcAssetWrite) << "joining the picture and the sound failed:" << error->message();
        if (handler)
            handler(error);
    };
    if (!m_soundGiven) {
        // No sound came: the movie is the output, and an empty sound file
        // would only make the join fail.
        QFile::remove(m_exportPath);
        if (QFile::rename(m_tempVideoPath, m_exportPath))
            done(std::nullopt);
        else
            done(writeError(QStringLiteral("Cannot move the movie to \"%1\"").arg(m_exportPath)));
        return;
    }
    FFMpegCommand::create()->mergeVideoWithVideoPath(m_tempVideoPath, m_tempAudioPath, m_exportPath, {}, done);
}

void QVAssetWrite::fail(const platform::Error& error)
{
    if (m_failure)
        return;
    qCWarning(assetwrite_detail::lcAssetWrite) << "writing" << m_exportPath << "failed:" << error.message();
    m_failure = error;
}

bool QVAssetWrite::failOpening(const platform::Error& error, platform::Error* out)
{
    fail(error);
    platform::setError(out, *m_failure);
    return false;
}

QString QVAssetWrite::temporaryFilePath(const QString& extension) const
{
    const double seconds = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const QString name = QString::asprintf("%f_%d.", seconds, QRandomGenerator::global()->bounded(10000)) + extension;
    return QDir(m_tempFolder).filePath(name);
}

void QVAssetWrite::removeTemporaryFiles()
{
    if (!m_tempFolder.isEmpty())
        QDir(m_tempFolder).removeRecursively();
    m_tempFolder.clear();
}

} // namespace engine
