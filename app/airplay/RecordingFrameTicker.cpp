#include "app/airplay/RecordingFrameTicker.h"

#include "platform/foundation/Dispatch.h"

#include <atomic>
#include <utility>
#include <vector>

namespace app {

struct RecordingFrameTicker::Run
{
    std::shared_ptr<RecordingFrameClock> clock;
    AVEncoderPtr encoder;
    SecondsChanged secondsChanged;
    platform::DispatchQueuePtr queue =
        platform::Dispatch::createSerial(QStringLiteral("com.airplay.recordclock"));
    // No tick runs after it is set.
    std::atomic<bool> stopped{false};
    // On the queue: the seconds last told to the main thread, and what the
    // stop asked to run when it finished.
    unsigned long shownSeconds = 0;
    std::function<void()> finished;

    void handOn(const std::vector<RecordingFrameClock::Frame>& frames) const
    {
        for (const RecordingFrameClock::Frame& frame : frames)
            encoder->encodeFrameWithBuffer(frame.picture, frame.time);
    }
};

RecordingFrameTicker::RecordingFrameTicker(std::shared_ptr<RecordingFrameClock> clock, AVEncoderPtr encoder,
                                           SecondsChanged secondsChanged)
    : m_run(std::make_shared<Run>())
{
    m_run->clock = std::move(clock);
    m_run->encoder = std::move(encoder);
    m_run->secondsChanged = std::move(secondsChanged);
}

RecordingFrameTicker::~RecordingFrameTicker()
{
    if (!m_stopping)
        m_run->stopped = true;
}

void RecordingFrameTicker::start()
{
    m_run->clock->start();
    const std::shared_ptr<Run> run = m_run;
    run->queue->async([run] { tick(run); });
}

void RecordingFrameTicker::tick(const std::shared_ptr<Run>& run)
{
    if (run->stopped)
        return;
    if (run->finished) {
        const RecordingFrameClock::Stop stop = run->clock->processFinishedImage();
        run->handOn(stop.frames);
        if (stop.finished) {
            run->stopped = true;
            platform::Dispatch::async(std::move(run->finished));
            return;
        }
    } else {
        const RecordingFrameClock::Tick tick = run->clock->processImage();
        run->handOn(tick.frames);
        const unsigned long seconds = run->clock->seconds();
        if (tick.counted && seconds != run->shownSeconds) {
            run->shownSeconds = seconds;
            platform::Dispatch::async([changed = run->secondsChanged, seconds] { changed(seconds); });
        }
    }
    run->queue->after(kTickInterval, [run] { RecordingFrameTicker::tick(run); });
}

void RecordingFrameTicker::stop(std::function<void()> finished)
{
    if (std::exchange(m_stopping, true))
        return;
    m_run->clock->requestStop();
    const std::shared_ptr<Run> run = m_run;
    // The next tick sees the request; the queue keeps the run until the
    // stop has finished.
    run->queue->async(
        [run, finished = std::move(finished)]() mutable { run->finished = std::move(finished); });
}

} // namespace app
