#pragma once

#include <QPoint>
#include <QRegion>
#include <QString>

class QWidget;

namespace vdtest {

// Pointer and keyboard input as a user gives it, through the X server's XTEST
// extension: the events reach whichever window the X server chooses, as real
// input would, and raw-event listeners see them too. Positions are X root
// pixels (Qt's global coordinates on a screen of scale 1). Each call returns
// once the X server has handled the events; spin the event loop (waitUntil)
// to let Qt read them. Main thread only.
namespace SyntheticInput {

// True when there is an X display with XTEST.
bool available();

void moveTo(const QPoint& position);
void press(int button = 1);
void release(int button = 1);
void click(const QPoint& position, int button = 1);
// Press at `from`, move to `to` in `steps` moves, release there.
void drag(const QPoint& from, const QPoint& to, int steps = 4);
// Keys by their X names joined by "+", modifiers first, pressed in order and
// released in reverse: "Escape", "ctrl+Escape", "shift+a" (ctrl, shift, alt,
// super or meta stand for the left-hand modifier keys).
void key(const QString& keys);

// Whether clicks already follow the input shape the window set (`shape`, in
// its own coordinates): the server may still hold the last one, and a
// reparenting window manager copies a client's shape onto its frame a moment
// after the client set it. Wait for this (waitUntil) before clicking through
// a shape.
bool inputShapeSettled(const QWidget& window, const QRegion& shape);

} // namespace SyntheticInput

} // namespace vdtest
