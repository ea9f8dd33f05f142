#include "app/ui/TouchBarSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

namespace app {

TouchBarSlider makeTouchBarSlider(QWidget* owner, const QString& label, int sliderWidth)
{
    auto* view = new QWidget(owner);
    view->hide();
    auto* title = new QLabel(label, view);
    auto* slider = new QSlider(Qt::Horizontal, view);
    slider->setRange(0, 100);
    slider->setFixedWidth(sliderWidth);
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title);
    row->addWidget(slider);
    return {view, slider};
}

} // namespace app
