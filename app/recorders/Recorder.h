#pragma once

#include "platform/foundation/Error.h"

#include <QUrl>

#include <functional>
#include <optional>

namespace app {

// What the home controller may ask of any recorder window (screen, camera,
// cabled device, AirPlay). The owner makes the window, sets the completion,
// calls start, and later perhaps finishWithComplention (the status item's
// stop passes no block). The window calls its completion once, on the main
// thread, with what it recorded. Main thread only; the owner owns the window.
class Recorder
{
public:
    // The movie, the separate sound file and the error; each may be empty.
    using Complention = std::function<void(const QUrl& video, const QUrl& audio,
                                           const std::optional<platform::Error>& error)>;
    // Kept for the owner; no recorder window calls it.
    using TimeHander = std::function<void()>;

    virtual ~Recorder() = default;

    // Opens the window and its capture session; a second call does nothing.
    virtual void start() = 0;
    // Pause while recording and not paused; resume while paused; else nothing.
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
    // Ends the window's work: a recording is stopped and its result reaches
    // the completion; with none running, the completion hears (none, none,
    // none) and then `block` does too. An empty block is allowed.
    virtual void finishWithComplention(Complention block) = 0;
    virtual bool isRecording() const = 0;
    virtual bool isPausing() const = 0;

    virtual TimeHander timeHander() const = 0;
    virtual void setTimeHander(TimeHander hander) = 0;
    virtual Complention complention() const = 0;
    virtual void setComplention(Complention complention) = 0;
};

} // namespace app
