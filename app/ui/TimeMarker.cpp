#include "app/ui/TimeMarker.h"

#include <QDateTime>

namespace app {

namespace {

double now()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

} // namespace

TimeMarker& TimeMarker::shareTimeMarker()
{
    static TimeMarker marker;
    return marker;
}

void TimeMarker::markWithKey(const QString& key)
{
    std::lock_guard lock(m_mutex);
    m_markerInfo.insert(key, now());
}

double TimeMarker::timeIntervalSinceLastMark(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_markerInfo.find(key);
    if (it == m_markerInfo.end())
        return kNeverMarked;
    return now() - it.value();
}

} // namespace app
