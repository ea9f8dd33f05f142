#pragma once

#include <QColor>

class QAbstractButton;

namespace app {

// The swatch buttons of the style panels show their colour: a clear colour
// (alpha below 0.001) as the no-colour image, any other colour as the
// button's background.
//
// Main thread only.
class ColorSwatchButton
{
public:
    // The swatch frame: a thin white border at 30 % and rounded corners.
    static void style(QAbstractButton* button);
    static void setColor(QAbstractButton* button, const QColor& color);
    // The colour shown: transparent while the button shows the no-colour
    // image.
    static QColor color(const QAbstractButton* button);
};

} // namespace app
