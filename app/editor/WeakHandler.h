#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace app {

// A handler block for a panel of the editor: it calls `handler` on
// `target`, a part of the editor, only while the editor (`owner`) is
// there, so the handler of a closed editor does nothing.
template <typename Target, typename... Args>
std::function<void(Args...)> whileOwnerAlive(const QPointer<QObject>& owner, Target* target,
                                             void (Target::*handler)(Args...))
{
    return [owner, target, handler](Args... args) {
        if (owner)
            (target->*handler)(std::forward<Args>(args)...);
    };
}

} // namespace app
