#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace app {

// Runs `step` on the main queue after `seconds`, only while `owner` is
// still there: the editor's delayed steps hold it weakly, so that one torn
// down in the meantime is left alone.
void runLaterWhileAlive(const QPointer<QObject>& owner, double seconds, std::function<void()> step);

} // namespace app
