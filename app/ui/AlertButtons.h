#pragma once

#include <QString>

class QPushButton;

namespace app {

// The button row of the small dark alerts: an accent-filled confirm button
// that keeps its right and bottom edges, an outlined cancel button 12 to its
// left, both 32 high and sized to their titles, and the round red close
// button. Main thread only.
namespace AlertButtons {

// A confirm or cancel button's width for its measured title: 20 wider than
// the title, at least 96.
qreal widthFor(qreal titleWidth);

// Titles both buttons (in their own fonts, else bold 13), sizes them and
// gives them their looks.
void styleConfirmAndCancel(QPushButton* confirm, const QString& confirmTitle, QPushButton* cancel,
                           const QString& cancelTitle);

// A red circle as wide as the button.
void styleCloseButton(QPushButton* close);

// The button of the accent-coloured tips: a white button with its title in
// the accent colour (its own font, else bold 13), as wide as the title and
// 20 more, 26 high, at the place it stands.
void styleTipButton(QPushButton* button, const QString& title);

} // namespace AlertButtons

} // namespace app
