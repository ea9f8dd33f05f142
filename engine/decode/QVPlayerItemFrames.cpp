#include "engine/decode/QVPlayerItem.h"

#include "engine/decode/PictureConversions.h"
#include "engine/decode/QVAVFrameConvert.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/QVYUVFrame.h"
#include "engine/decode/VideoDecode.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTrackItem.h"

#include "platform/foundation/DisplayLink.h"
#include "platform/foundation/Dispatch.h"

namespace engine {

double QVPlayerItem::currentFrameTime() const
{
    if (m_isReverse)
        return double(m_trimTime) + double(m_duration) - double(m_currentTime);
    return videoTimeForPlayTime(m_currentTime);
}

// ---- Publishing -------------------------------------------------------------

void QVPlayerItem::publishFrame(const QVFramePtr& frame, float location)
{
    std::function<void(const QVFramePtr&)> changed;
    {
        std::lock_guard lock(m_stateLock);
        if (m_currentFrame != frame)
            m_spareFrame = std::exchange(m_currentFrame, frame);
        m_currentFrameLocation = location;
        changed = m_currentFrameChanged;
    }
    if (changed)
        changed(frame);
}

void QVPlayerItem::callPlayingHandler(const QVFramePtr& frame, float time)
{
    PlayingHandler handler;
    {
        std::lock_guard lock(m_stateLock);
        handler = m_playingHandler;
    }
    if (handler)
        handler(frame, *this, time);
}

QVFramePtr QVPlayerItem::frameOfRecord(AVFrameData record)
{
    // The frame that went off screen last is refilled when nobody holds it
    // any more; a frame on screen is never written again.
    QVFramePtr spare;
    {
        std::lock_guard lock(m_stateLock);
        if (m_spareFrame && m_spareFrame.use_count() == 1)
            spare = std::move(m_spareFrame);
    }
    return createFrameWithFrameData(record, spare);
}

QVFramePtr QVPlayerItem::createFrameWithFrameData(AVFrameData record, const QVFramePtr& recoverFrame)
{
    QVFramePtr frame;
    if (record.kind == AVFrameData::PlanarYUV420 && record.plane0) {
        if (QVYUVFramePtr yuv = QVAVFrameConvert::yuvFrameFromData(record, recoverFrame)) {
            yuv->setFramePosition(record.time);
            yuv->setPosition(record.displayTime);
            frame = std::move(yuv);
        }
    } else if (record.kind == AVFrameData::PixelBufferPicture && record.pixelBuffer) {
        auto picture = std::make_shared<QVPixelBufferFrame>();
        picture->setWidth(float(record.width));
        picture->setHeight(float(record.height));
        picture->setPixelBuffer(record.pixelBuffer);
        picture->setPosition(record.displayTime);
        picture->setOrientation(QVAVFrameConvert::fetchOrientatationFromFrameData(record));
        picture->setFramePosition(record.time);
        frame = std::move(picture);
    }
    releaseFrame(record, m_videoDecode ? m_videoDecode->pixelBufferHook() : PixelBufferHook());
    return frame;
}

// ---- The display link ---------------------------------------------------------

void QVPlayerItem::startDisplayLink()
{
    std::lock_guard lock(m_displayLinkLock);
    if (!m_displayLink) {
        m_displayLink = std::make_unique<platform::DisplayLink>([weakSelf = weak_from_this()] {
            if (const auto self = weakSelf.lock())
                self->displayYUVImage();
        });
    }
    m_displayLink->start();
}

void QVPlayerItem::stopDisplayLink()
{
    std::lock_guard lock(m_displayLinkLock);
    if (m_displayLink)
        m_displayLink->stop();
}

void QVPlayerItem::displayYUVImage()
{
    // Every tick counts as a sixtieth of a second, whatever the screen's rate.
    m_displayDuration += platform::DisplayLink::kTickSeconds;
    const auto slot = std::int64_t(m_displayDuration / double(m_frameInterval));
    if (slot == m_displayCurrentIndex)
        return;
    setCurrentTime(m_currentTime + m_frameInterval);
    const double fileTime = currentFrameTime();
    m_displayCurrentIndex = slot;

    AudioPlayingHandler progressHandler;
    {
        std::lock_guard lock(m_stateLock);
        progressHandler = m_audioPlayingHandler;
    }
    if (progressHandler) {
        const float time = m_currentTime;
        const float progress = time / playDuration();
        platform::Dispatch::main()->async([weakSelf = weak_from_this(), progressHandler, time, progress] {
            if (const auto self = weakSelf.lock())
                progressHandler(*self, time, progress);
        });
    }

    // The clock sums float steps: a range end within a tenth of a
    // millisecond counts as reached.
    constexpr double kEndSlack = 1e-4;
    const bool ended = m_isReverse ? double(m_trimTime) >= fileTime - kEndSlack
                                   : fileTime >= double(m_trimTime) + double(m_duration) - kEndSlack;
    if (ended) {
        stop();
        return;
    }
    if (m_isReverse)
        reverseTick(fileTime);
    else
        forwardTick(fileTime);
}

void QVPlayerItem::reverseTick(double fileTime)
{
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->fetchFrameAtTime(fileTime, true, false, [weakSelf = weak_from_this()](const QVFramePtr& frame) {
            const auto self = weakSelf.lock();
            if (!self || !frame)
                return;
            self->publishFrame(frame, float(frame->position()));
            if (self->m_isPlaying)
                self->callPlayingHandler(frame, float(frame->position()));
        });
        return;
    }
    const QVFramePtr frame = fetchFrameReverseAtTime(m_currentTime);
    publishFrame(frame, float(fileTime));
    if (!m_videoDecode->videoBusy()) {
        platform::Dispatch::global()->async([weakSelf = weak_from_this()] {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            self->runDecodeVideoQueue([weakSelf] {
                if (const auto owner = weakSelf.lock())
                    owner->m_videoDecode->refillReverseFrames();
            });
        });
    }
    if (frame)
        callPlayingHandler(frame, float(fileTime));
}

void QVPlayerItem::forwardTick(double fileTime)
{
    if (!speeds().isEmpty())
        m_currentSpeed = speedInForce(fileTime);
    if (m_player) {
        QVFramePtr frame;
        {
            std::lock_guard lock(m_playerLock);
            m_player->setSpeed(m_currentSpeed);
            if (m_player->isMuted() != m_isMute)
                m_player->setMuted(m_isMute);
            frame = m_player->currentFrame();
        }
        if (!frame)
            return;
        publishFrame(frame, float(frame->position()));
        callPlayingHandler(frame, float(frame->position()));
        return;
    }
    if (m_videoDecode->videoFailed())
        return;
    // Up to the file's own pace, the decoder on few threads keeps up.
    const auto pace = m_currentSpeed <= 1.0f ? VideoDecode::ReadPace::RealTime : VideoDecode::ReadPace::Free;
    runDecodeVideoQueue([weakSelf = weak_from_this(), fileTime, pace] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        self->m_videoDecode->readNextFrame(pace);
        // The frame takes the planes at once: the record only borrows them.
        const QVFramePtr frame = self->frameOfRecord(self->m_videoDecode->currentVideoFrame(true));
        if (!frame)
            return;
        self->publishFrame(frame, float(fileTime));
        self->callPlayingHandler(frame, float(fileTime));
    });
}

// ---- Previews and pictures on request ------------------------------------------

void QVPlayerItem::previewYUVImage()
{
    if (m_player) {
        {
            std::lock_guard lock(m_stateLock);
            if (!m_playingHandler)
                return;
        }
        QVFramePtr frame;
        {
            std::lock_guard lock(m_playerLock);
            frame = m_player->currentFrame();
        }
        publishFrame(frame, frame ? float(frame->position()) : 0.0f);
        callPlayingHandler(frame, float(currentFrameTime()));
        return;
    }
    if (!m_videoDecode || m_videoDecode->videoFailed())
        return;
    runDecodeVideoQueue([weakSelf = weak_from_this()] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        const AVFrameData record = self->m_videoDecode->currentVideoFrame(true);
        const float location = record.displayTime;
        const QVFramePtr frame = self->frameOfRecord(record);
        self->publishFrame(frame, location);
        if (frame)
            self->callPlayingHandler(frame, float(self->currentFrameTime()));
    });
}

void QVPlayerItem::reloadData()
{
    const QVFramePtr frame = currentFrame();
    if (frame)
        callPlayingHandler(frame, float(currentFrameTime()));
}

QImage QVPlayerItem::currentFrameImage()
{
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        return m_player->currentImage();
    }
    if (!m_videoDecode)
        return {};
    if (m_isReverse) {
        const QVFramePtr frame = currentFrame();
        if (const auto* yuv = dynamic_cast<const QVYUVFrame*>(frame.get())) {
            QImage image;
            convertYUVToImage(*yuv, [&image](const QImage& converted) { image = converted; });
            return image;
        }
        if (const auto* picture = dynamic_cast<const QVPixelBufferFrame*>(frame.get())) {
            return generalImageFromPixelBuffer(picture->pixelBuffer(), QSizeF(picture->width(), picture->height()),
                                               picture->orientation());
        }
        if (frame)
            return {};
    }
    QImage image;
    syncRunDecodeVideoQueue([this, &image] {
        AVFrameData record = m_videoDecode->currentRGBFrame();
        if (record.kind == AVFrameData::PixelBufferPicture && record.pixelBuffer) {
            const QSizeF output = outputSize();
            const QSizeF size = output.width() > 1 ? output : videoSize();
            image = generalImageFromPixelBuffer(record.pixelBuffer, size,
                                                QVAVFrameConvert::fetchOrientatationFromFrameData(record));
            releaseFrame(record, m_videoDecode->pixelBufferHook());
        } else if (record.kind == AVFrameData::PackedRGB && record.data && record.size != 0) {
            image = QVAVFrameConvert::imageFromFrameData(record);
        } else {
            releaseFrame(record, m_videoDecode->pixelBufferHook());
        }
    });
    return image;
}

bool QVPlayerItem::clipHasNeighbours() const
{
    const QVSourcePtr clip = source();
    const auto project = clip ? clip->project() : nullptr;
    if (!project)
        return false;
    const auto& tracks = project->tracks();
    const std::int64_t index = clip->trackIndex();
    return index >= 0 && index < tracks.size() && tracks.at(index)->sources().size() >= 2;
}

void QVPlayerItem::fetchFrameWithTime(float time, FrameCompletion completion)
{
    setCurrentTime(time);
    const double fileTime = currentFrameTime();
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->fetchFrameAtTime(fileTime, true, clipHasNeighbours(), [completion](const QVFramePtr& frame) {
            if (completion)
                completion(frame);
        });
        return;
    }
    runDecodeMediaQueue([self = shared_from_this(), fileTime, completion] {
        self->m_videoDecode->seekUnlessStopped(!self->m_videoDecode->videoFailed(), float(fileTime));
        if (completion)
            completion(self->createFrameWithFrameData(self->m_videoDecode->currentVideoFrame()));
    });
}

void QVPlayerItem::fetchFrameImageWithTime(float seconds, FrameHandler handler)
{
    setCurrentTime(seconds);
    const double fileTime = currentFrameTime();
    if (m_player) {
        std::lock_guard lock(m_playerLock);
        m_player->fetchFrameAtTime(fileTime, true, clipHasNeighbours(),
                                   [weakSelf = weak_from_this(), handler](const QVFramePtr&) {
                                       const auto self = weakSelf.lock();
                                       if (self && handler)
                                           handler(self->currentFrameImage());
                                   });
        return;
    }
    runDecodeMediaQueue([weakSelf = weak_from_this(), fileTime, handler] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        self->m_videoDecode->seekUnlessStopped(!self->m_videoDecode->videoFailed(), float(fileTime));
        if (handler)
            handler(self->currentFrameImage());
    });
}

} // namespace engine
