#include "app/editor/timeline/BottomToolView.h"

#include <algorithm>

namespace app {

BottomToolView::BottomToolView(QWidget* parent) : QWidget(parent) {}

void BottomToolView::setScale(float scale)
{
    m_scale = std::clamp(scale, 0.0f, 1.0f);
}

void BottomToolView::setProgress(float progress)
{
    m_progress = std::clamp(progress, 0.0f, 1.0f);
}

} // namespace app
