#pragma once

#include <QHash>
#include <QString>

#include <mutex>

namespace app {

// Remembers when something last happened, by key, to measure the time since.
// Marks are never removed. Thread-safe.
class TimeMarker
{
public:
    // The largest single-precision number: "never marked".
    static constexpr double kNeverMarked = 3.4028234663852886e38;

    static TimeMarker& shareTimeMarker();

    void markWithKey(const QString& key);
    // Seconds since the key's last mark, or kNeverMarked.
    double timeIntervalSinceLastMark(const QString& key) const;

private:
    TimeMarker() = default;

    mutable std::mutex m_mutex;
    QHash<QString, double> m_markerInfo; // seconds since 1970
};

} // namespace app
