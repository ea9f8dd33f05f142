#pragma once

#include <QFont>
#include <QString>

namespace app {

// Fonts of the interface, sized in pixels so that the layouts' point sizes
// hold on screen. A named family ("Helvetica Neue", "Helvetica", with a
// " Bold" suffix for the bold face) falls back to the metric-compatible
// family that fontconfig offers for Helvetica; only when no such family is
// installed does the system font stand in, as the layouts ask.
//
// Main thread only (font database).
class UiFonts
{
public:
    static QFont named(const QString& name, qreal pixelSize);
    static QFont system(qreal pixelSize);
    static QFont boldSystem(qreal pixelSize);
    // The widget's font when it was given one explicitly, else `fallback`:
    // the layouts' "the button's own font, else ..." rule.
    static QFont ownOr(const class QWidget* widget, const QFont& fallback);
};

} // namespace app
