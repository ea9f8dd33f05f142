#include "app/editor/EditorDelays.h"

#include "platform/foundation/Dispatch.h"

namespace app::EditorDelays {

namespace {

platform::DispatchBlock whileAlive(const QPointer<QObject>& owner, std::function<void()> step)
{
    return [owner, step = std::move(step)] {
        if (owner)
            step();
    };
}

} // namespace

void after(const QPointer<QObject>& owner, double seconds, std::function<void()> step)
{
    platform::Dispatch::after(seconds, whileAlive(owner, std::move(step)));
}

void async(const QPointer<QObject>& owner, std::function<void()> step)
{
    platform::Dispatch::async(whileAlive(owner, std::move(step)));
}

} // namespace app::EditorDelays
