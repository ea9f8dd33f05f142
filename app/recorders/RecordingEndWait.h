#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace app {

// When the program quits during a recording, its window stops the recording
// and runs the event loop until the files are finished and handed over, so
// that they are complete before the program is gone: at most this long.
inline constexpr int kRecordingEndWaitMs = 10000;

// Runs the event loop until `ended` answers true, `window` is gone or
// `timeoutMs` passed. Main thread only.
void waitForRecordingEnd(const QPointer<QObject>& window, const std::function<bool()>& ended,
                         int timeoutMs = kRecordingEndWaitMs);

} // namespace app
