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

double RecordingFrameClock::recordedSeconds(const State& state, double now)
{
    // While paused the recording stands at the pause's start.
    const double until = state.isPaused ? state.beginPauseTimeInterval : now;
    return std::max(0.0, until - state.beginRecordTimeInterval - state.totalPauseTimeInterval);
}

void RecordingFrameClock::pictureArrived(const BufferObjectPtr& picture)
{
    const double now = m_now();
    m_state.with([&](State& s) {
        s.newest = picture;
        if (!s.running)
            return;
        // The first slot that begins at or after the picture came.
        const auto slot = qint64(std::ceil(recordedSeconds(s, now) * AirRecordingRules::kFramesPerSecond));
        if (slot <= s.lastFrameIndex) {
            ++s.dropped;
            return;
        }
        if (!s.waiting.empty() && slot <= s.waiting.back().slot) {
            s.waiting.back().picture = picture;
            ++s.dropped;
            return;
        }
        s.waiting.push_back({slot, picture});
        if (s.waiting.size() > kMaxWaiting) {
            s.waiting.pop_front();
            ++s.dropped;
        }
    });
}

void RecordingFrameClock::start()
{
    const double now = m_now();
    m_state.with([&](State& s) {
        s.running = true;
        s.waiting.clear();
        if (s.newest)
            s.waiting.push_back({0, s.newest});
        s.lastFrameIndex = -1;
        s.beginRecordTimeInterval = now;
        s.totalPauseTimeInterval = 0;
        s.isPaused = false;
        s.dropped = 0;
        m_frameIndex = -1;
    });
}

void RecordingFrameClock::handOnUpTo(State& state, qint64 slot, std::vector<Frame>& frames)
{
    while (!state.waiting.empty() && state.waiting.front().slot <= slot) {
        const Stamped stamped = std::move(state.waiting.front());
        state.waiting.pop_front();
        frames.push_back({stamped.picture, slotTime(stamped.slot)});
        state.lastFrameIndex = stamped.slot;
    }
}

RecordingFrameClock::Tick RecordingFrameClock::processImage()
{
    const double now = m_now();
    return m_state.with([&](State& s) -> Tick {
        if (!s.running || s.isPaused)
            return {};
        qint64 frameIndex = m_frameIndex + 1;
        // The first tick takes slot 0 whatever the time.
        if (frameIndex != 0) {
            const auto slot =
                qint64(std::floor(recordedSeconds(s, now) * AirRecordingRules::kFramesPerSecond));
            if (frameIndex > slot)
                return {};
            frameIndex = slot;
        }
        m_frameIndex = frameIndex;
        Tick tick{true, {}};
        handOnUpTo(s, frameIndex, tick.frames);
        return tick;
    });
}

std::vector<RecordingFrameClock::Frame> RecordingFrameClock::processFinishedImage()
{
    const double now = m_now();
    return m_state.with([&](State& s) {
        std::vector<Frame> frames;
        if (!s.running)
            return frames;
        const qint64 last = std::max<qint64>(
            m_frameIndex, qint64(std::floor(recordedSeconds(s, now) * AirRecordingRules::kFramesPerSecond)));
        m_frameIndex = last;
        handOnUpTo(s, last, frames);
        if (s.newest && s.lastFrameIndex < last)
            frames.push_back({s.newest, slotTime(last)});
        s.running = false;
        s.waiting.clear();
        s.lastFrameIndex = -1;
        return frames;
    });
}

void RecordingFrameClock::setPaused(bool paused)
{
    const double now = m_now();
    m_state.with([&](State& s) {
        if (paused == s.isPaused)
            return;
        if (paused)
            s.beginPauseTimeInterval = now;
        else
            s.totalPauseTimeInterval += now - s.beginPauseTimeInterval;
        s.isPaused = paused;
    });
}

unsigned long RecordingFrameClock::seconds() const
{
    return (unsigned long)(std::max<qint64>(m_frameIndex, 0) / AirRecordingRules::kFramesPerSecond);
}

double RecordingFrameClock::timelineSeconds() const
{
    return double(std::max<qint64>(m_frameIndex, 0)) / AirRecordingRules::kFramesPerSecond;
}

quint64 RecordingFrameClock::droppedPictures() const
{
    return m_state.with([](const State& s) { return s.dropped; });
}

} // namespace app
