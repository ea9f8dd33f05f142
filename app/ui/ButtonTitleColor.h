#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QAbstractButton;

namespace app {

// A title colour for any button: the colour is kept on the button and its
// title is drawn in it, in the button's own font. Main thread only.

// The colour set last, none until one is set.
std::optional<QColor> titleColor(const QAbstractButton* button);
// Stores the colour and redraws the current title in it (black for none).
void setTitleColor(QAbstractButton* button, const std::optional<QColor>& color);
// Sets the title (empty for none) in the button's font and title colour.
void xr_setTitle(QAbstractButton* button, const std::optional<QString>& title);

} // namespace app
