#include "app/editor/DelayedStep.h"

#include "platform/foundation/Dispatch.h"

namespace app {

void runLaterWhileAlive(const QPointer<QObject>& owner, double seconds, std::function<void()> step)
{
    platform::Dispatch::after(seconds, [owner, step = std::move(step)] {
        if (owner)
            step();
    });
}

} // namespace app
