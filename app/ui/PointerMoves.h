#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QPointF>

#include <functional>

class QObject;

namespace app {

// Hands `moved` the global position of every pointer move and left drag
// over the program's own windows while `owner` lives, for views that follow
// the pointer beyond their own bounds. The moves still reach their windows.
[[nodiscard]] platform::MouseMonitorToken watchPointerMoves(QObject* owner,
                                                            std::function<void(QPointF)> moved);

} // namespace app
