#include "app/airplay/RecordingFrameClock.h"

#include "app/airplay/AirRecordingRules.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace app {

namespace {

MediaTime slotTime(qint64 slot)
{
    return {slot, AirRecordingRules::kFramesPerSecond};
}

} // namespace

RecordingFrameClock::Clock RecordingFrameClock::steadyClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] {
        return double(timer->nsecsElapsed()) / 1e9;
    };
}

RecordingFrameClock::RecordingFrameClock(Clock now) : m_now(std::move(now)) {}

void RecordingFrameClock::start()
{
    m_frameIndex = -1;
    m_lastFrameIndex = -1;
    m_lastBuffer.reset();
    m_beginRecordTimeInterval = m_now();
    m_totalPauseTimeInterval = 0;
    m_isPaused = false;
}

RecordingFrameClock::Tick RecordingFrameClock::processImage(const BufferObjectPtr& picture)
{
    if (m_isPaused)
        return {};
    qint64 frameIndex = m_frameIndex + 1;
    // The first tick takes slot 0 whatever the time.
    if (frameIndex != 0) {
        const double recorded = m_now() - m_beginRecordTimeInterval - m_totalPauseTimeInterval;
        const qint64 slot = qint64(std::floor(std::max(0.0, recorded) * AirRecordingRules::kFramesPerSecond));
        if (frameIndex > slot)
            return {};
        frameIndex = slot;
    }
    m_frameIndex = frameIndex;
    Tick tick{true, std::nullopt};
    if (picture && picture != m_lastBuffer && m_lastFrameIndex < frameIndex) {
        m_lastBuffer = picture;
        m_lastFrameIndex = frameIndex;
        tick.encodeAt = slotTime(frameIndex);
    }
    return tick;
}

std::optional<MediaTime> RecordingFrameClock::processFinishedImage(const BufferObjectPtr& picture)
{
    std::optional<MediaTime> last;
    if (picture && m_lastFrameIndex < m_frameIndex)
        last = slotTime(m_frameIndex);
    m_lastBuffer.reset();
    m_lastFrameIndex = -1;
    return last;
}

void RecordingFrameClock::setPaused(bool paused)
{
    if (paused == m_isPaused)
        return;
    if (paused)
        m_beginPauseTimeInterval = m_now();
    else
        m_totalPauseTimeInterval += m_now() - m_beginPauseTimeInterval;
    m_isPaused = paused;
}

unsigned long RecordingFrameClock::seconds() const
{
    return (unsigned long)(std::max<qint64>(m_frameIndex, 0) / AirRecordingRules::kFramesPerSecond);
}

double RecordingFrameClock::timelineSeconds() const
{
    return double(std::max<qint64>(m_frameIndex, 0)) / AirRecordingRules::kFramesPerSecond;
}

} // namespace app
