#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/MediaSample.h"

#include <functional>
#include <memory>

namespace platform::media {

// Reads one libavdevice input on its own thread and hands out decoded
// pictures and sound with times on the caller's clock. Used by
// CaptureSession; open() and start() from one thread, stop() from the same.
class CaptureSource
{
public:
    struct Sink
    {
        std::function<void(VideoSample&)> video;
        std::function<void(AudioSample&)> audio;
        // The input ended or failed while running (called once, on the
        // reader thread).
        std::function<void(const Error&)> failed;
    };

    CaptureSource(CaptureSourceSpec spec, std::function<double()> clock);
    ~CaptureSource();
    CaptureSource(const CaptureSource&) = delete;
    CaptureSource& operator=(const CaptureSource&) = delete;

    bool open(Error* error);
    void start(Sink sink);
    // Ends the reader thread and closes the input. Idempotent.
    void stop();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform::media
