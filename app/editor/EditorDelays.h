#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace app {

// Steps the editor's logic runs later on the main queue: each holds the
// editor (`owner`) weakly and does nothing once it is gone.
//
// Main thread only.
namespace EditorDelays {

void after(const QPointer<QObject>& owner, double seconds, std::function<void()> step);
// On the main queue's next turn.
void async(const QPointer<QObject>& owner, std::function<void()> step);

} // namespace EditorDelays

} // namespace app
