#include "app/ui/ResizeView.h"

ResizeView::ResizeView(QWidget* parent) : QWidget(parent) {}
