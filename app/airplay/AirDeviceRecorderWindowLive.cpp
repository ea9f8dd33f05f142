// The AirPlay recorder window's live side: the sender's pictures drawn at a
// bounded rate, the window following their size, and the sender's sound
// played through the default output.

#include "app/airplay/AirDeviceRecorderWindow.h"

#include "ui_AirDeviceRecorderWindow.h"

#include "app/airplay/AirPictureFeed.h"
#include "app/airplay/AirSoundFeed.h"
#include "app/airplay/AirSoundSegments.h"
#include "app/capture/AudioUnitPlayer.h"
#include "app/recorders/PlayerView.h"
#include "app/ui/ProgressView.h"
#include "platform/foundation/Dispatch.h"

#include <QEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace app {

void AirDeviceRecorderWindow::setClock(Clock clock)
{
    m_clock = std::move(clock);
    QPointer<AirDeviceRecorderWindow> self(this);
    m_pictureFeed = std::make_shared<AirPictureFeed>(m_clock, [self] {
        platform::Dispatch::async([self] {
            if (self)
                self->showNewestPicture();
        });
    });
    m_soundFeed = std::make_shared<AirSoundFeed>(m_clock, [self] {
        platform::Dispatch::async([self] {
            if (self)
                self->beginAudioPlay();
        });
    });
}

void AirDeviceRecorderWindow::videoBufferArrived(const platform::media::PixelBufferPtr& buffer, double arrivedAt)
{
    m_pictureFeed->pictureArrived(buffer, arrivedAt);
}

void AirDeviceRecorderWindow::showNewestPicture()
{
    showPicture(m_pictureFeed->takeNewest());
}

void AirDeviceRecorderWindow::showPicture(const platform::media::PixelBufferPtr& buffer)
{
    if (m_stopRender || !buffer)
        return;
    m_videoBuffer = BufferObject::objectForPixbuffer(buffer);
    m_drawTimer->stop();
    if (m_drawThrottle.drawsAtOnce(m_clock(), isMinimized()))
        updatePlayview();
    else
        m_drawTimer->start();
    // A turned sender refits the window; a recording keeps its frame.
    if (buffer->size() != m_videoSize && !isRecording()) {
        m_videoSize = buffer->size();
        resetSize();
    }
}

void AirDeviceRecorderWindow::updatePlayview()
{
    if (!m_videoBuffer || isMinimized() || m_stopRender)
        return;
    ui->playerView->display(m_videoBuffer);
    m_drawThrottle.drew(m_clock());
    emit pictureDrawn();
}

void AirDeviceRecorderWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    m_frame->windowStateChanged(change->oldState());
    // Back from the dock: the newest picture shows at once.
    if (change->oldState().testFlag(Qt::WindowMinimized) && !isMinimized())
        updatePlayview();
}

// Sound -------------------------------------------------------------------------------------------

void AirDeviceRecorderWindow::audioArrived(const QByteArray& pcm, double arrivedAt)
{
    m_soundFeed->packetArrived(pcm, arrivedAt);
}

void AirDeviceRecorderWindow::audioConnectionChanged(bool connected, const std::optional<AirSoundFormat>& format)
{
    m_soundFormat = format;
    // The session's usual order (the stream comes, then goes) starts the
    // player with the stream and stops it with the stream; a second report
    // of a stream stops the player, and the next packet starts a new one.
    if (m_audioBufferPlayer || m_soundFeed->playbackQueue()->isBegun())
        stopAudioPlay();
    else
        beginAudioPlay();
    if (!isRecording())
        return;
    if (connected)
        m_segments->startAudioRecord(m_pictureFeed->frameClock()->timelineSeconds(), m_soundFormat);
    else
        m_segments->stopAudioRecord(m_pictureFeed->frameClock()->timelineSeconds());
}

void AirDeviceRecorderWindow::beginAudioPlay()
{
    m_soundFeed->playerRequestAnswered();
    const std::shared_ptr<AirPlaybackQueue> queue = m_soundFeed->playbackQueue();
    if (!m_soundFormat || m_closing || queue->isBegun())
        return;
    queue->begin(*m_soundFormat);
    const AirSoundFormat format = *m_soundFormat;
    m_audioBufferPlayer = std::make_unique<AudioUnitPlayer>(format.sampleRate, format.channels,
                                                            format.bitsPerChannel, format.framesPerPacket);
    m_audioBufferPlayer->setBlock([queue](AudioUnitPlayer&, uint32_t, void* data, size_t bytes) {
        queue->render(data, bytes);
        return 0;
    });
    applyPlaybackVolume();
    m_audioBufferPlayer->start();
}

void AirDeviceRecorderWindow::stopAudioPlay()
{
    m_soundFeed->playbackQueue()->end();
    if (!m_audioBufferPlayer)
        return;
    m_audioBufferPlayer->stop();
    m_audioBufferPlayer->setBlock(nullptr);
    m_audioBufferPlayer.reset();
}

void AirDeviceRecorderWindow::applyPlaybackVolume()
{
    if (m_audioBufferPlayer)
        m_audioBufferPlayer->setVolume(audioEnable() ? volumePV()->currentValue() : 0.0f);
}

} // namespace app
