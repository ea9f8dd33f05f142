#pragma once

#include <QString>

class QWidget;

namespace app {

// Keeps a window's place across its openings, under a name in the user
// defaults: a window that was moved opens again where it was last hidden.
// The first time, and when the remembered place lies on no screen any more
// (a monitor unplugged), it opens centred. Only the origin is kept; the
// window keeps its own size. Main thread only.
namespace WindowPlaceMemory {

// Places `window` where it was remembered under `key`, or centres it.
void restore(QWidget* window, const QString& key);
// Remembers where `window` stands now under `key`.
void remember(const QWidget* window, const QString& key);

} // namespace WindowPlaceMemory

} // namespace app
