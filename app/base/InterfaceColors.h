#pragma once

#include <QColor>

class QAbstractButton;

// Named interface colours and small colour and button-title helpers shared by
// the windows. Main thread only for the button helper; the colour functions
// are stateless.
namespace app {

QColor upgradeBGColor();              // background of the recommendation window's accent
QColor selectButtonBackgroundColor(); // selected state of the small toggle buttons
QColor cellHighlightColor();          // highlighted row of the pop-up menus
QColor alertViewBGColor();            // dark background of the recorder windows' alert views

// True when the colour is nearly opaque white: red, green, blue and alpha each
// above 221 of 255. CMYK colours are judged by their RGB equivalent.
bool isWhiteColor(const QColor& color);

// Draws the button's title in `color`, or in the style's standard text colour
// when `color` is invalid. The title text itself is left alone.
void updateTitleWithTextColor(QAbstractButton* button, const QColor& color);

} // namespace app
