#pragma once

#include "support/QtApp.h"
#include "support/SyntheticInput.h"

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
        SyntheticInput::click(widget->mapToGlobal(widget->rect().center()));
        waitUntil(done, 1000);
    }
    return done();
}

} // namespace vdtest
