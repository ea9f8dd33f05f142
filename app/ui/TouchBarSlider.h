#pragma once

#include <QString>

class QSlider;
class QWidget;

namespace app {

// A touch-bar slider item's view: a label before a 0…100 slider of a fixed
// width, in a hidden widget owned by `owner` (the touch bar shows it).
struct TouchBarSlider
{
    QWidget* view = nullptr;
    QSlider* slider = nullptr;
};

// Main thread only.
TouchBarSlider makeTouchBarSlider(QWidget* owner, const QString& label, int sliderWidth);

} // namespace app
