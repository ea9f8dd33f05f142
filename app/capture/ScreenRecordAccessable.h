#pragma once

#include "platform/media/CaptureSession.h"
#include "platform/media/VideoDataOutput.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace app {

// The live screen-recording probe: it tries. A short capture session of the
// main display answers YES at its first frame, NO when the display cannot be
// grabbed (the session cannot open it or fails) or when no frame came within
// the time-out. Exactly one answer, on the main thread; the probe keeps
// itself alive until then. Main thread only.
class ScreenRecordAccessable : public std::enable_shared_from_this<ScreenRecordAccessable>
{
public:
    using Block = std::function<void(bool granted)>;

    static constexpr int kTimeoutMs = 3000;

    // A fresh probe on every call.
    static void checkRealTimeAccessableForScreenRecordWithComplention(Block complention);
    // Probes once per process and then answers from the cached result (NO
    // while the first probe still runs).
    static void checkAccessableForScreenRecordWithComplention(Block complention);

    ~ScreenRecordAccessable();

private:
    ScreenRecordAccessable() = default;
    bool createCaptureSession();
    void answer(bool granted);

    platform::media::CaptureSessionPtr m_captureSession;
    platform::media::VideoDataOutputPtr m_output;
    QTimer m_timeout;
    Block m_block;
    bool m_answered = false;
    std::shared_ptr<ScreenRecordAccessable> m_self;
};

} // namespace app
