#include "app/airplay/RecordingFrameClock.h"

#include "app/airplay/AirRecordingRules.h"
#include "app/airplay/SteadySeconds.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

MediaTime slotTime(qint64 slot)
{
    return {slot, AirRecordingRules::kFramesPerSecond};
}

} // namespace

RecordingFrameClock::Clock RecordingFrameClock::steadyClock()
{
    return steadySeconds;
}

RecordingFrameClock::RecordingFrameClock(Clock now) : m_now(std::move(now)) {}

double RecordingFrameClock::recordedSeconds(const State& state, double moment)
{
    double paused = 0;
    for (const Pause& pause : state.pauses) {
        if (pause.begin < moment)
            paused += std::min(pause.end.value_or(moment), moment) - pause.begin;
    }
    return std::max(0.0, moment - state.beginRecordTimeInterval - paused);
}

qint64 RecordingFrameClock::slotOf(const State& state, double moment)
{
    return qint64(std::floor(recordedSeconds(state, moment) * AirRecordingRules::kFramesPerSecond));
}

qint64 RecordingFrameClock::firstSlotFrom(const State& state, double moment)
{
    return qint64(std::ceil(recordedSeconds(state, moment) * AirRecordingRules::kFramesPerSecond));
}

void RecordingFrameClock::pictureArrived(const BufferObjectPtr& picture, double arrivedAt)
{
    const double now = m_now();
    m_state.with([&](State& s) {
        if (s.phase == Phase::Idle) {
            s.newest = picture;
            return;
        }
        s.lastCameAt = now;
        const qint64 slot = firstSlotFrom(s, arrivedAt);
        // After the stop: everything before it has come.
        if (s.phase == Phase::Stopping && slot > s.stopSlot) {
            s.pastStop = true;
            return;
        }
        s.newest = picture;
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
        s.phase = Phase::Recording;
        s.waiting.clear();
        if (s.newest)
            s.waiting.push_back({0, s.newest});
        s.lastFrameIndex = -1;
        s.beginRecordTimeInterval = now;
        s.lastCameAt = now;
        s.pauses.clear();
        s.stopSlot = -1;
        s.pastStop = false;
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

void RecordingFrameClock::handOnFinal(State& state, qint64 slot, bool still, std::vector<Frame>& frames)
{
    // A picture followed by one of a later slot is its slot's newest.
    while (!state.waiting.empty() && state.waiting.front().slot <= slot &&
           (state.waiting.size() > 1 || still))
        handOnUpTo(state, state.waiting.front().slot, frames);
}

RecordingFrameClock::Tick RecordingFrameClock::processImage()
{
    const double now = m_now();
    return m_state.with([&](State& s) -> Tick {
        if (s.phase != Phase::Recording)
            return {};
        Tick tick;
        const bool still = now - s.lastCameAt >= kStillSeconds;
        qint64 frameIndex = m_frameIndex + 1;
        // The first tick takes slot 0 whatever the time.
        if (frameIndex != 0)
            frameIndex = slotOf(s, now);
        // A paused or early tick counts no slot; a late one jumps to the
        // clock's.
        if (frameIndex > m_frameIndex) {
            m_frameIndex = frameIndex;
            tick.counted = true;
        }
        handOnFinal(s, m_frameIndex, still, tick.frames);
        return tick;
    });
}

void RecordingFrameClock::requestStop()
{
    const double now = m_now();
    m_state.with([&](State& s) {
        if (s.phase != Phase::Recording)
            return;
        s.stopSlot = std::max<qint64>(m_frameIndex, slotOf(s, now));
        m_frameIndex = s.stopSlot;
        s.stopRequestedAt = now;
        s.pastStop = false;
        s.phase = Phase::Stopping;
    });
}

RecordingFrameClock::Stop RecordingFrameClock::processFinishedImage()
{
    const double now = m_now();
    return m_state.with([&](State& s) {
        Stop stop;
        if (s.phase != Phase::Stopping)
            return stop;
        const bool still = now - std::max(s.lastCameAt, s.stopRequestedAt) >= kStillSeconds;
        if (!s.pastStop && !still && now - s.stopRequestedAt < kStopWaitSeconds) {
            // Meanwhile what is known to be final goes on.
            handOnFinal(s, s.stopSlot, false, stop.frames);
            return stop;
        }
        handOnUpTo(s, s.stopSlot, stop.frames);
        if (s.newest && s.lastFrameIndex < s.stopSlot)
            stop.frames.push_back({s.newest, slotTime(s.stopSlot)});
        s.phase = Phase::Idle;
        s.waiting.clear();
        s.lastFrameIndex = -1;
        stop.finished = true;
        return stop;
    });
}

void RecordingFrameClock::setPaused(bool paused)
{
    const double now = m_now();
    m_state.with([&](State& s) {
        const bool isPaused = !s.pauses.empty() && !s.pauses.back().end;
        if (paused == isPaused)
            return;
        if (paused)
            s.pauses.push_back({now, std::nullopt});
        else
            s.pauses.back().end = now;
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

double RecordingFrameClock::timelineSecondsAt(double moment) const
{
    return m_state.with([moment](const State& s) { return recordedSeconds(s, moment); });
}

quint64 RecordingFrameClock::droppedPictures() const
{
    return m_state.with([](const State& s) { return s.dropped; });
}

} // namespace app
