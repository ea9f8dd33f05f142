#include "engine/decode/QVPlayerItem.h"

#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVAudioControl.h"
#include "engine/decode/StreamDenoiser.h"
#include "engine/decode/VideoDecode.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/SpeedCurve.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/MediaPlayer.h"

#include <cmath>

namespace engine {

namespace {

// Constant speeds closer than this to the one in force are not applied.
constexpr float kIgnoredSpeedChange = 0.1f;

} // namespace

// ---- Playing, pausing, stopping ------------------------------------------------

void QVPlayerItem::play()
{
    // The player moves on from the picture readied for the clip's start.
    dropPreparedFrame();
    if (m_isPlaying.exchange(true))
        return;
    QVVideoGeneral::mainTheadHandler([weakSelf = weak_from_this()] {
        const auto self = weakSelf.lock();
        // A pause that came first wins.
        if (!self || !self->m_isPlaying)
            return;
        if (self->m_player) {
            if (!self->m_isReverse) {
                std::lock_guard lock(self->m_playerLock);
                self->m_player->setSource(self->source());
                self->m_player->setMuted(self->m_isMute);
                self->m_player->play();
            }
        } else if (self->m_isReverse) {
            self->preProcess();
        } else {
            // The sound thread reads the clip's effect settings; the model
            // makes them on first use, which belongs to this thread.
            if (const auto clip = self->source())
                clip->parameter();
            self->m_audioControl->play();
            if (!self->m_isAudioDecoding) {
                self->cancelAudioFrameDecode();
                self->audioFrameDecode();
            }
        }
        self->startDisplayLink();
    });
}

void QVPlayerItem::playAtTime(float time)
{
    setCurrentTime(time);
    m_lastSeekTime = float(currentFrameTime());
    play();
}

void QVPlayerItem::pause()
{
    m_lastSeekTime = float(currentFrameTime());
    willSeekToTime();
    m_isPlaying = false;
    cancelAudioFrameDecode();
    QVVideoGeneral::mainTheadHandler([weakSelf = weak_from_this()] {
        const auto self = weakSelf.lock();
        // A play that came meanwhile wins.
        if (!self || self->m_isPlaying)
            return;
        self->haltPlayback();
        if (self->m_videoDecode)
            self->m_videoDecode->stopReverse();
    });
}

void QVPlayerItem::stop()
{
    m_lastSeekTime = m_trimTime.load();
    willSeekToTime();
    setCurrentTime(0);
    m_isPlaying = false;
    cancelAudioFrameDecode();
    QVVideoGeneral::mainTheadHandler([weakSelf = weak_from_this()] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        self->haltPlayback();
        self->clear();
        StopHandler handler;
        {
            std::lock_guard lock(self->m_stateLock);
            handler = self->m_stopHandler;
        }
        if (handler)
            handler();
    });
}

void QVPlayerItem::haltPlayback()
{
    stopDisplayLink();
    if (m_audioControl)
        m_audioControl->pause();
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->pause();
    }
}

void QVPlayerItem::cancelAudioFrameDecode()
{
    ++m_audioGeneration;
}

void QVPlayerItem::clear()
{
    emptyAudioCache();
    {
        std::lock_guard lock(m_audioCacheLock);
        m_currentAudioFramePos = 0;
        m_currentAudioFrame.clear();
    }
    if (m_denoiser)
        m_denoiser->reset();
    if (m_videoDecode)
        m_videoDecode->stopReverse();
}

void QVPlayerItem::reset()
{
    setCurrentTime(0);
    willSeekToTime();
}

// ---- Seeking -------------------------------------------------------------------

void QVPlayerItem::seekPlatformFrame(double fileTime, bool isAccurate, bool isAsync)
{
    dropPreparedFrame();
    std::lock_guard lock(m_playerLock);
    m_player->fetchFrameAtTime(fileTime, isAccurate, isAsync, [weakSelf = weak_from_this()](const QVFramePtr& frame) {
        const auto self = weakSelf.lock();
        if (!self || !frame)
            return;
        self->publishFrame(frame, float(frame->position()));
        self->callPlayingHandler(frame, float(frame->position()));
    });
}

void QVPlayerItem::seekToTime(float time, bool isAccurate, bool isAsync, bool isPreview)
{
    clear();
    setCurrentTime(time);
    const double fileTime = currentFrameTime();
    m_lastSeekTime = float(fileTime);
    if (m_player && !showPreparedFrame(fileTime))
        seekPlatformFrame(fileTime, isAccurate, isAsync);
    if (!m_videoDecode)
        return;
    const bool reverse = m_isReverse;
    runDecodeMediaQueue([weakSelf = weak_from_this(), reverse, isAccurate, isPreview, fileTime] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        VideoDecode& decoder = *self->m_videoDecode;
        if (reverse)
            decoder.stopReverse();
        if (!decoder.seekUnlessStopped(isAccurate, float(fileTime)))
            return;
        if (!reverse && isAccurate)
            self->previewAudioFrameDecode();
        self->m_preSeekTime = true;
        // Seeks queue: the clock is set again by each as it lands, so that
        // an earlier fast seek landing late does not move a later seek's.
        self->moveClockToFileTime(isAccurate ? fileTime : decoder.currentFileTime());
        if (isPreview)
            self->previewYUVImage();
    });
    if (!reverse && m_isPlaying)
        pause();
}

void QVPlayerItem::prepareToPlay()
{
    if (!m_player || m_isPlaying || m_isReverse || isPreparedToPlay() || m_isPreparing.exchange(true))
        return;
    // Binding the clip sets its trim, which starts the used range.
    const auto clip = source();
    const double fileTime = clip ? double(float(clip->trimLocation())) : videoTimeForPlayTime(0);
    std::unique_lock playerLock(m_playerLock);
    if (m_player->hasPlayer()) {
        playerLock.unlock();
        prerollPlatformPlayer(fileTime);
        return;
    }
    playerLock.unlock();
    platform::Dispatch::global()->async([weakSelf = weak_from_this(), filePath = m_filePath, fileTime] {
        auto made = std::make_shared<std::unique_ptr<platform::media::MediaPlayer>>(
            std::make_unique<platform::media::MediaPlayer>(filePath));
        platform::Dispatch::main()->async([weakSelf, made, fileTime] {
            const auto self = weakSelf.lock();
            if (!self || !self->m_isPreparing)
                return;
            {
                std::lock_guard lock(self->m_playerLock);
                self->m_player->adoptPlayer(std::move(*made));
            }
            self->prerollPlatformPlayer(fileTime);
        });
    });
}

void QVPlayerItem::prerollPlatformPlayer(double fileTime)
{
    if (m_isPlaying) {
        m_isPreparing = false;
        return;
    }
    std::lock_guard lock(m_playerLock);
    m_player->fetchFrameAtTime(fileTime, true, false, [weakSelf = weak_from_this(), fileTime](const QVFramePtr& frame) {
        const auto self = weakSelf.lock();
        // A later seek has taken over the player.
        if (!self || !self->m_isPreparing.exchange(false) || !frame)
            return;
        std::lock_guard stateLock(self->m_stateLock);
        self->m_preparedFrame = frame;
        self->m_preparedFileTime = fileTime;
    });
}

void QVPlayerItem::dropPreparedFrame()
{
    // A readying still under way ends without keeping its picture.
    m_isPreparing = false;
    std::lock_guard lock(m_stateLock);
    m_preparedFrame.reset();
}

bool QVPlayerItem::isPreparedToPlay() const
{
    std::lock_guard lock(m_stateLock);
    return bool(m_preparedFrame);
}

bool QVPlayerItem::showPreparedFrame(double fileTime)
{
    QVFramePtr frame;
    {
        std::lock_guard lock(m_stateLock);
        frame = std::exchange(m_preparedFrame, nullptr);
        if (!frame || std::abs(m_preparedFileTime - fileTime) > 1e-6 ||
            QSizeF(frame->width(), frame->height()) != m_outputSize)
            return false;
    }
    publishFrame(frame, float(frame->position()));
    callPlayingHandler(frame, float(frame->position()));
    return true;
}

void QVPlayerItem::moveClockToFileTime(double fileTime)
{
    // The clock counts play time from the start of the used range; the
    // decoder answers where it landed in the file.
    if (m_isReverse)
        setCurrentTime(float(double(m_trimTime) + double(m_duration) - fileTime));
    else
        setCurrentTime(float(playTimeForVideoTime(fileTime)));
    m_lastSeekTime = float(fileTime);
}

void QVPlayerItem::syncSeekToTime(float time)
{
    setCurrentTime(time);
    const double fileTime = currentFrameTime();
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->seekToTime(fileTime);
        return;
    }
    if (!m_videoDecode)
        return;
    m_preSeekTime = true;
    // An accurate seek shows the picture at the clock's time: the clock stays.
    syncRunDecodeVideoQueue([this, fileTime] { m_videoDecode->seekUnlessStopped(true, float(fileTime)); });
}

void QVPlayerItem::willSeekToTime()
{
    if (!m_videoDecode)
        return;
    runDecodeVideoQueue([weakSelf = weak_from_this()] {
        if (const auto self = weakSelf.lock())
            self->m_videoDecode->clearStop();
    });
}

void QVPlayerItem::stopSeekToTime()
{
    if (!m_videoDecode)
        return;
    runDecodeMediaQueue([weakSelf = weak_from_this()] {
        if (const auto self = weakSelf.lock())
            self->m_videoDecode->seekInterrupting(self->m_lastSeekTime);
    });
    previewYUVImage();
}

// ---- Speed -----------------------------------------------------------------------

void QVPlayerItem::setSpeed(float speed)
{
    if (!(std::abs(m_speed - speed) > kIgnoredSpeedChange))
        return;
    m_speed = speed;
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setTime(0);
    point->setValue(speed);
    setSpeeds({point});
}

void QVPlayerItem::setSpeeds(const QVKeyFramesPointList& speeds)
{
    if (speeds.size() == 1) {
        const double value = speeds.first()->value();
        if (m_isReverse && m_isReverseFromCurrentLocation)
            setCurrentTime(m_duration + m_trimTime - currentFrameLocation());
        else
            setCurrentTime(float((currentFrameTime() - double(m_trimTime)) / SpeedCurve::playableSpeed(value)));
        if (std::abs(value - 1.0) > 0.01 && m_isReverse)
            setIsReverse(false);
    } else if (m_isReverse) {
        setIsReverse(false);
    }
    {
        std::lock_guard lock(m_stateLock);
        m_speeds = speeds;
    }
    double fileTime = currentFrameTime();
    if (m_isReverse && m_isReverseFromCurrentLocation)
        fileTime = currentFrameLocation();
    emptyAudioCache();
    if (!speeds.isEmpty())
        m_currentSpeed = speedInForce(fileTime);
    if (m_videoDecode) {
        std::vector<AVSpeedNode> segments;
        segments.reserve(std::size_t(speeds.size()));
        for (const QVKeyFramesPointPtr& point : speeds)
            segments.push_back(AVSpeedNode{float(point->time()), float(point->value()), 0});
        auto applySegments = [this, segments = std::move(segments), fileTime]() mutable {
            m_videoDecode->setSpeedSegments(std::move(segments), float(fileTime));
        };
        if (m_isOnlyDecode)
            applySegments();
        else
            syncRunDecodeVideoQueue(applySegments);
    }
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->setSpeed(m_currentSpeed);
        m_player->setMuted(m_isMute);
    }
}

float QVPlayerItem::speedInForce(double fileTime) const
{
    return float(SpeedCurve::speedForVideoTime(speeds(), fileTime - double(m_trimTime)));
}

double QVPlayerItem::videoTimeForPlayTime(double playTime) const
{
    return double(m_trimTime) + SpeedCurve::videoTimeForPlayTime(speeds(), playTime);
}

double QVPlayerItem::playTimeForVideoTime(double videoTime) const
{
    return SpeedCurve::playTimeForVideoTime(speeds(), videoTime - double(m_trimTime));
}

float QVPlayerItem::playDuration() const
{
    if (speeds().isEmpty())
        return m_originalDuration;
    return float(playTimeForVideoTime(m_originalDuration));
}

// ---- Reverse -----------------------------------------------------------------------

void QVPlayerItem::setIsReverse(bool reverse)
{
    if (m_isReverse.exchange(reverse) == reverse)
        return;
    if (reverse) {
        const float from = m_isReverseFromCurrentLocation ? m_trimTime + m_duration - currentFrameLocation()
                                                          : m_currentTime.load();
        seekToTime(from, true, true);
        if (m_player) {
            std::lock_guard lock(m_playerLock);
            m_player->setSpeed(-1.0f);
        }
        return;
    }
    if (m_videoDecode) {
        runDecodeVideoQueue([weakSelf = weak_from_this()] {
            if (const auto self = weakSelf.lock())
                self->m_videoDecode->stopReverse();
        });
    }
    const float from = m_isReverseFromCurrentLocation ? currentFrameLocation() : m_currentTime.load();
    seekToTime(from, true, true);
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->setSpeed(1.0f);
        m_player->setMuted(m_isMute);
    }
}

void QVPlayerItem::preProcess()
{
    if (!m_isReverse || m_player || !m_videoDecode)
        return;
    runDecodeVideoQueue([weakSelf = weak_from_this()] {
        if (const auto self = weakSelf.lock())
            self->m_videoDecode->prepareReverse(self->m_trimTime, self->m_duration, self->m_currentTime);
    });
}

QVFramePtr QVPlayerItem::fetchFrameReverseAtTime(float time)
{
    if (m_videoDecode)
        return frameOfRecord(m_videoDecode->fetchReverseFrame(time));
    if (!m_player)
        return nullptr;
    std::lock_guard lock(m_playerLock);
    return m_player->seekToTime(time);
}

// ---- Settings -------------------------------------------------------------------------

void QVPlayerItem::setTrimTime(float trimTime)
{
    m_trimTime = trimTime;
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->player().setForwardPlaybackEndTime(std::round((double(m_trimTime) + m_duration) * 1000) / 1000);
    }
}

void QVPlayerItem::setDuration(float duration)
{
    m_duration = duration;
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->player().setForwardPlaybackEndTime(double(m_trimTime) + double(m_duration));
    }
}

void QVPlayerItem::setVolume(float volume)
{
    m_volume = volume;
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->setVolume(volume);
    } else if (m_audioControl) {
        m_audioControl->setVolume(volume);
    }
}

void QVPlayerItem::setIsMute(bool mute)
{
    m_isMute = mute;
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->setMuted(mute);
    }
}

void QVPlayerItem::switchChannels(std::int32_t channel)
{
    if (!m_player)
        return;
    std::lock_guard lock(m_playerLock);
    m_player->setAudioChannel(channel);
}

} // namespace engine
