#pragma once

class QWidget;

namespace app {

// Window levels as the windows of this program use them. Any level above the
// normal one keeps the window above ordinary windows.
//
// Main thread only.
enum WindowLevel : int {
    kNormalWindowLevel = 0,
    kModalPanelWindowLevel = 8,
    kMainMenuWindowLevel = 24,
    kStatusWindowLevel = 25,
};

// Sets the level; a shown window stays shown (Qt re-creates it when its
// flags change, so it is shown again at its place).
void setWindowLevel(QWidget* window, int level);
int windowLevel(const QWidget* window);

} // namespace app
