#include "engine/decode/QVPlayerItem.h"

#include "engine/decode/AudioByteControl.h"
#include "engine/decode/CodecDisplayNames.h"
#include "engine/decode/QVAVFrameConvert.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVAudioControl.h"
#include "engine/decode/QVAudioEffectManager.h"
#include "engine/decode/StreamDenoiser.h"
#include "engine/decode/VideoDecode.h"
#include "engine/model/QVVideoGeneral.h"

#include "platform/foundation/DisplayLink.h"
#include "platform/foundation/Dispatch.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Pictures larger than this on a side play as 4K: at most 25 frames a second,
// and on the decoder engine shrunk into 1600 x 1600.
constexpr float kLargePictureSide = 3000;
constexpr float kLargePictureFit = 1600;
constexpr float kLargePictureFrameRate = 25;

bool playerItemFileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool hasPicturePixels(const QVSize& size)
{
    return size.width >= 1 && std::isfinite(size.width) && size.height >= 1 && std::isfinite(size.height);
}

} // namespace

std::shared_ptr<QVPlayerItem> QVPlayerItem::create(const QString& filePath)
{
    return create(filePath, kDefaultSampleRate, kDefaultFrameSize);
}

std::shared_ptr<QVPlayerItem> QVPlayerItem::create(const QString& filePath, std::int64_t audioSampleRate,
                                                   std::int32_t frameSize)
{
    std::shared_ptr<QVPlayerItem> item(new QVPlayerItem());
    if (!item->loadWithFilePath(filePath, audioSampleRate, frameSize))
        return nullptr;
    return item;
}

QVPlayerItem::QVPlayerItem() = default;

QVPlayerItem::~QVPlayerItem()
{
    cancelAudioFrameDecode();
    {
        std::lock_guard lock(m_displayLinkLock);
        m_displayLink.reset();
    }
    if (m_audioControl) {
        m_audioControl->setOutputBlock({});
        // The last owner may let go while the sound thread renders through
        // the output block, which then ends the item on that thread, in the
        // middle of the output's own fill: the output ends on the main
        // thread, where stopping its stream waits for that fill.
        const auto main = platform::Dispatch::main();
        if (!main->isCurrent())
            main->async([output = std::shared_ptr<QVAudioControl>(std::move(m_audioControl))] {});
    }
    {
        std::lock_guard lock(m_audioCacheLock);
        m_cacheAudioFrames.clear();
        m_currentAudioFrame.clear();
    }
    // Work still queued holds the item weakly and finds it gone; a block that
    // runs now holds it strongly, so none runs while the decoder closes.
    if (m_videoDecode) {
        m_videoDecode->stopReverse();
        m_videoDecode->close();
    }
    releasePlayer();
}

bool QVPlayerItem::loadWithFilePath(const QString& filePath, std::int64_t audioSampleRate, std::int32_t frameSize)
{
    m_filePath = filePath;
    if (!playerItemFileExists(filePath))
        return false;
    m_currentSpeed = 1.0f;
    m_lastSeekTime = 0;
    m_frameInterval = 0.04f;
    m_speed = 1.0f;
    m_decodeAudioQueue = platform::Dispatch::createSerial(QStringLiteral("audioFrameDecode"));
    m_decodeVideoQueue = platform::Dispatch::createSerial(QStringLiteral("videoFrameDecode"));
    m_player = QVAVPlayer::create(filePath);
    if (m_player)
        return loadWithPlatformPlayer();
    return loadWithDecoder(audioSampleRate, frameSize);
}

bool QVPlayerItem::loadWithPlatformPlayer()
{
    m_isSupportSwitchChanncels = true;
    m_duration = m_player->duration();
    m_originalDuration = m_player->duration();
    {
        std::lock_guard lock(m_stateLock);
        m_outputSize = m_player->outputSize();
    }
    const QSizeF size = m_player->videoSize();
    if (size.width() > kLargePictureSide || size.height() > kLargePictureSide) {
        m_is4kVideo = true;
        setOutputSize(size);
        setPlayFPS(std::min(m_player->fps(), kLargePictureFrameRate));
    } else if (m_player->fps() > 0) {
        setPlayFPS(m_player->fps());
    }
    return true;
}

bool QVPlayerItem::loadWithDecoder(std::int64_t audioSampleRate, std::int32_t frameSize)
{
    m_audioControl = std::make_unique<QVAudioControl>();
    m_audioControl->setSamplingRate(double(audioSampleRate));
    m_audioControl->activateAudioSession();
    m_trimTime = 0;
    m_videoDecode = std::make_unique<VideoDecode>();
    m_videoDecode->setAudioFrameSize(frameSize);
    const int channels = int(m_audioControl->numOutputChannels());
    const int sampleRate = int(m_audioControl->samplingRate());
    if (!m_videoDecode->openFile(m_filePath, channels, sampleRate))
        return false;
    m_duration = m_videoDecode->duration();
    if (!(m_duration > 0)) {
        VideoDecode counter;
        if (counter.openFile(m_filePath, channels, sampleRate))
            m_duration = counter.countedDuration();
        counter.close();
    }
    if (!m_videoDecode->videoFailed()) {
        const QVSize size = m_videoDecode->videoSize();
        // The platform player leaves pictures of a single pixel on a side to
        // the decoder, which plays them.
        if (!hasPicturePixels(size))
            return false;
        m_orientation = QVAVFrameConvert::orientationForRotation(m_videoDecode->rotation());
        {
            std::lock_guard lock(m_stateLock);
            m_outputSize = QSizeF(m_videoDecode->outputSize().width, m_videoDecode->outputSize().height);
        }
        if (size.width > kLargePictureSide || size.height > kLargePictureSide) {
            m_is4kVideo = true;
            const float scale = std::min(kLargePictureFit / size.width, kLargePictureFit / size.height);
            setOutputSize(QSizeF(size.width * scale, size.height * scale));
        }
        setPlayFPS(std::min(m_videoDecode->frameRate(), kLargePictureFrameRate));
        m_videoDecode->readNextFrame();
        loadSubtitle(m_filePath);
    }
    m_originalDuration = m_duration.load();
    m_byteControl = std::make_unique<AudioByteControl>();
    m_byteControl->init(channels, int(audioSampleRate), frameSize);
    m_effects = std::make_unique<QVAudioEffectManager>();
    m_denoiser = std::make_unique<StreamDenoiser>();
    m_audioControl->setOutputBlock(
        [weakSelf = weak_from_this()](float* data, std::uint32_t frames, std::uint32_t channelCount) {
            if (const auto self = weakSelf.lock())
                self->renderAudio(data, frames, channelCount);
        });
    return true;
}

QVariantMap QVPlayerItem::baseInfoWithFilePath(const QString& filePath)
{
    if (!playerItemFileExists(filePath))
        return {};
    const QVariantMap platformInfo = QVAVPlayer::baseInfoWithFilePath(filePath);
    if (!platformInfo.isEmpty())
        return platformInfo;
    VideoDecode decoder;
    QVariantMap info;
    if (decoder.openFile(filePath, 1, int(kDefaultSampleRate))) {
        info.insert(kDurationKey, decoder.duration());
        if (!decoder.videoFailed())
            info.insert(kSizeKey, QSizeF(decoder.videoSize().width, decoder.videoSize().height));
    }
    decoder.close();
    return info;
}

QVYUVFramePtr QVPlayerItem::convertYUVFromImage(const QImage& image)
{
    return QVAVFrameConvert::convertYUVDataFromImage(image);
}

QString QVPlayerItem::codecString(std::int32_t codecId)
{
    return CodecDisplayNames::displayName(codecId);
}

// ---- Media information ----------------------------------------------------

bool QVPlayerItem::isContainAudio() const
{
    if (m_player)
        return m_player->isContainAudio();
    return m_videoDecode && m_videoDecode->description().hasAudioContainer;
}

QString QVPlayerItem::artist() const
{
    if (m_player)
        return m_player->artist();
    return m_videoDecode ? m_videoDecode->description().artist : QString();
}

QString QVPlayerItem::albumName() const
{
    if (m_player)
        return m_player->albumName();
    return m_videoDecode ? m_videoDecode->description().album : QString();
}

QString QVPlayerItem::musicTitle() const
{
    if (m_player)
        return m_player->musicTitle();
    return m_videoDecode ? m_videoDecode->description().title : QString();
}

QImage QVPlayerItem::artwork() const
{
    if (m_player)
        return m_player->artwork();
    if (!m_videoDecode || m_videoDecode->description().coverData.isEmpty())
        return {};
    return QImage::fromData(m_videoDecode->description().coverData);
}

float QVPlayerItem::fps() const
{
    if (m_videoDecode)
        return m_videoDecode->frameRate();
    return m_player ? m_player->fps() : 0;
}

QSizeF QVPlayerItem::videoSize() const
{
    if (m_player)
        return m_player->videoSize();
    if (!m_videoDecode)
        return QVAVPlayer::kFallbackOutputSize;
    const QVSize size = m_videoDecode->videoSize();
    if (m_orientation == 3 || m_orientation == 4)
        return QSizeF(size.height, size.width);
    return QSizeF(size.width, size.height);
}

QString QVPlayerItem::trackId() const
{
    std::lock_guard lock(m_stateLock);
    return m_trackId;
}

void QVPlayerItem::setTrackId(const QString& trackId)
{
    std::lock_guard lock(m_stateLock);
    m_trackId = trackId;
}

void QVPlayerItem::releasePlayer()
{
    if (m_player)
        m_player->releasePlayer();
}

// ---- Output geometry and rate ----------------------------------------------

QSizeF QVPlayerItem::outputSize() const
{
    std::lock_guard lock(m_stateLock);
    return m_outputSize;
}

void QVPlayerItem::setOutputSize(const QSizeF& size)
{
    const QSizeF shown = videoSize();
    // A sound-only item has no picture to fit: a scale taken from its empty
    // size would be no number at all.
    if (shown.isEmpty())
        return;
    const QSizeF wanted = QVVideoGeneral::isNormalSize(size) ? size : QVAVPlayer::kFallbackOutputSize;
    const float scale = std::min(float(wanted.width()) / float(shown.width()),
                                 float(wanted.height()) / float(shown.height()));
    const bool quarterTurn = m_orientation == 3 || m_orientation == 4;
    float width = float(quarterTurn ? shown.height() : shown.width()) * scale;
    float height = float(quarterTurn ? shown.width() : shown.height()) * scale;
    const int wholeWidth = int(width);
    if (wholeWidth % 16 != 0)
        width = float(wholeWidth + 16 - wholeWidth % 16);
    height = float(2 * (int(height) / 2));
    if (m_videoDecode)
        m_videoDecode->setOutputSize(QVSize{width, height});
    if (m_player) {
        m_player->setOutputSize(QSizeF(width, height));
        m_player->setMuted(m_isMute);
    }
    std::lock_guard lock(m_stateLock);
    m_outputSize = QSizeF(width, height);
}

void QVPlayerItem::setPlayFPS(float fps)
{
    m_playFPS = fps;
    m_frameInterval = 1.0f / fps;
    if (m_videoDecode) {
        m_videoDecode->setRateFactor(fps / m_videoDecode->frameRate());
        m_videoDecode->setIndexRate(fps);
    }
}

// ---- Callbacks and published state ----------------------------------------

QVPlayerItem::PlayingHandler QVPlayerItem::playingHandler() const
{
    std::lock_guard lock(m_stateLock);
    return m_playingHandler;
}

void QVPlayerItem::setPlayingHandler(PlayingHandler handler)
{
    std::lock_guard lock(m_stateLock);
    m_playingHandler = std::move(handler);
}

void QVPlayerItem::setAudioPlayingHandler(AudioPlayingHandler handler)
{
    std::lock_guard lock(m_stateLock);
    m_audioPlayingHandler = std::move(handler);
}

void QVPlayerItem::setStopHandler(StopHandler handler)
{
    std::lock_guard lock(m_stateLock);
    m_stopHandler = std::move(handler);
}

void QVPlayerItem::setCurrentFrameChangedHandler(std::function<void(const QVFramePtr&)> handler)
{
    std::lock_guard lock(m_stateLock);
    m_currentFrameChanged = std::move(handler);
}

void QVPlayerItem::setCurrentTime(float time)
{
    m_currentTime = time;
}

QVFramePtr QVPlayerItem::currentFrame() const
{
    std::lock_guard lock(m_stateLock);
    return m_currentFrame;
}

float QVPlayerItem::currentFrameLocation() const
{
    std::lock_guard lock(m_stateLock);
    return m_currentFrameLocation;
}

QVKeyFramesPointList QVPlayerItem::speeds() const
{
    std::lock_guard lock(m_stateLock);
    return m_speeds;
}

// ---- Decode queues ------------------------------------------------------------

void QVPlayerItem::runOnDecodeQueue(const std::shared_ptr<platform::DispatchQueue>& queue,
                                    std::initializer_list<std::binary_semaphore*> semaphores, Block block,
                                    bool wait)
{
    if (queue->isCurrent()) {
        block();
        return;
    }
    // The semaphores are taken on the queue, never by a caller waiting for
    // it: a waiting caller that held one would block the queued work ahead
    // of its own, which waits for that semaphore.
    const std::vector<std::binary_semaphore*> held(semaphores);
    auto holding = [held, block = std::move(block)] {
        for (std::binary_semaphore* semaphore : held)
            semaphore->acquire();
        block();
        for (auto semaphore = held.rbegin(); semaphore != held.rend(); ++semaphore)
            (*semaphore)->release();
    };
    if (wait) {
        queue->sync(holding);
        return;
    }
    queue->async([weakSelf = weak_from_this(), holding = std::move(holding)] {
        // The semaphores belong to the item: work of an item that is gone
        // does not run.
        if (const auto self = weakSelf.lock())
            holding();
    });
}

void QVPlayerItem::runDecodeVideoQueue(Block block)
{
    runOnDecodeQueue(m_decodeVideoQueue, {&m_decodeVideoSemaphore}, std::move(block), false);
}

void QVPlayerItem::syncRunDecodeVideoQueue(Block block)
{
    runOnDecodeQueue(m_decodeVideoQueue, {&m_decodeVideoSemaphore}, std::move(block), true);
}

void QVPlayerItem::runDecodeAudioQueue(Block block)
{
    runOnDecodeQueue(m_decodeAudioQueue, {&m_decodeAudioSemaphore}, std::move(block), false);
}

void QVPlayerItem::syncRunDecodeAudioQueue(Block block)
{
    runOnDecodeQueue(m_decodeAudioQueue, {&m_decodeAudioSemaphore}, std::move(block), true);
}

void QVPlayerItem::runDecodeMediaQueue(Block block)
{
    // Both sides move: the sound's semaphore first, then the pictures'.
    runOnDecodeQueue(m_decodeVideoQueue, {&m_decodeAudioSemaphore, &m_decodeVideoSemaphore}, std::move(block),
                     false);
}

} // namespace engine
