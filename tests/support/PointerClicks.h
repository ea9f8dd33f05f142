#pragma once

#include "support/QtApp.h"
#include "support/SyntheticInput.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace vdtest {

// Clicks the middle of `widget` through the display's pointer, where the
// widget is at that moment, until `done`, at most ten times: the window
// manager may still be placing a window that has just been shown. Returns
// `done()`.
inline bool clickUntil(QWidget* widget, const std::function<bool()>& done)
{
    for (int attempt = 0; attempt < 10 && !done(); ++attempt) {
        const QPointF centre = widget->mapToGlobal(QPointF(widget->rect().center()));
        SyntheticInput::click((centre * widget->devicePixelRatioF()).toPoint());
        waitUntil(done, 1000);
    }
    return done();
}

// Clicks `button` until it takes one click: a click lost on a busy machine
// is made again, and one the button took is never repeated, so a toggle or
// an edit steps once. False when the button took none.
inline bool clickOnce(QAbstractButton* button)
{
    int taken = 0;
    const QMetaObject::Connection counting =
        QObject::connect(button, &QAbstractButton::clicked, [&taken] { ++taken; });
    const bool clicked = clickUntil(button, [&taken] { return taken > 0; });
    QObject::disconnect(counting);
    return clicked;
}

} // namespace vdtest
