#include "app/ui/ResizeView.h"

namespace app {

ResizeView::ResizeView(QWidget* parent) : QWidget(parent) {}

} // namespace app
