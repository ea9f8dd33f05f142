#pragma once

class QLabel;
class QWidget;

namespace app {

// The look every callout starts from (the alert, the status-item tip, the
// link tip and the drawing tip): a frameless tool window with a clear
// background that shows without taking activation, a panel in the accent
// colour with rounded corners, and the arrow image pointing up. Each callout
// adds its own level, lifetime and texts. Main thread only.
void setUpCalloutWindow(QWidget* window, QWidget* panel, QLabel* arrow);

} // namespace app
