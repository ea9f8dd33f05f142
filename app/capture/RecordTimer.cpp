#include "app/capture/RecordTimer.h"

#include "platform/foundation/Dispatch.h"

#include <QDateTime>

#include <cmath>

namespace app {

namespace {

double now()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

} // namespace

std::unique_ptr<RecordTimer> RecordTimer::timer()
{
    return std::unique_ptr<RecordTimer>(new RecordTimer());
}

RecordTimer::RecordTimer()
{
    m_timer.setInterval(kIntervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { callback(); });
}

RecordTimer::~RecordTimer() = default;

unsigned long RecordTimer::wholeSeconds(double start, double now)
{
    const double elapsed = now - start;
    return elapsed > 0 ? static_cast<unsigned long>(std::trunc(elapsed)) : 0;
}

void RecordTimer::startTimerWithBlock(Hander block)
{
    m_startTimeInterval = now();
    *m_hander = std::move(block);
    callback();
    m_timer.start();
}

void RecordTimer::setRecordFloatTimerHander(FloatHander hander)
{
    *m_floatHander = std::move(hander);
}

void RecordTimer::stop()
{
    m_timer.stop();
}

void RecordTimer::callback()
{
    const unsigned long seconds = wholeSeconds(m_startTimeInterval, now());
    const double fraction = now() - m_startTimeInterval;
    // The callbacks are shared, so a tick queued before the clock goes away
    // still reaches them.
    platform::Dispatch::main()->async([hander = m_hander, floatHander = m_floatHander, seconds, fraction] {
        if (*hander)
            (*hander)(seconds);
        if (*floatHander)
            (*floatHander)(fraction);
    });
}

} // namespace app
