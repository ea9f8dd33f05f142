#include "app/airplay/RecordingFrameTicker.h"

#include "platform/foundation/Dispatch.h"

#include <atomic>

namespace app {

struct RecordingFrameTicker::Run
{
    std::shared_ptr<RecordingFrameClock> clock;
    AVEncoderPtr encoder;
    SecondsChanged secondsChanged;
    platform::DispatchQueuePtr queue =
        platform::Dispatch::createSerial(QStringLiteral("com.airplay.recordclock"));
    std::atomic<bool> stopped{false};
    // On the queue: the seconds last told to the main thread.
    unsigned long shownSeconds = 0;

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
    const RecordingFrameClock::Tick tick = run->clock->processImage();
    run->handOn(tick.frames);
    const unsigned long seconds = run->clock->seconds();
    if (tick.counted && seconds != run->shownSeconds) {
        run->shownSeconds = seconds;
        platform::Dispatch::async([changed = run->secondsChanged, seconds] { changed(seconds); });
    }
    run->queue->after(kTickInterval, [run] { RecordingFrameTicker::tick(run); });
}

void RecordingFrameTicker::stop()
{
    const std::shared_ptr<Run> run = m_run;
    run->queue->sync([run] {
        if (run->stopped.exchange(true))
            return;
        run->handOn(run->clock->processFinishedImage());
    });
}

} // namespace app
