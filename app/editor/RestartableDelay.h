#pragma once

#include <functional>

namespace app {

// A step that runs once, some time after it was last asked for: each
// restart drops the run still pending and waits the whole time again, so a
// burst of requests yields one run after the last. The editor's is a timer
// on the main thread (SingleShotDelay); tests put in one on their own
// clock.
class RestartableDelay
{
public:
    virtual ~RestartableDelay() = default;

    // Runs `step` after `seconds`, in place of any run still pending.
    virtual void restart(double seconds, std::function<void()> step) = 0;
    // Drops the pending run, if any.
    virtual void cancel() = 0;
};

} // namespace app
