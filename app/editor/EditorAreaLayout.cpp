#include "app/editor/EditorAreaLayout.h"

#include <QBoxLayout>

#include <algorithm>

namespace app {

namespace {

int heightOf(const QWidget* view)
{
    return view ? view->height() : 0;
}

// The layout shares space by the areas' stretch alone.
void shareByStretch(QWidget* area)
{
    QSizePolicy policy = area->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Ignored);
    area->setSizePolicy(policy);
}

} // namespace

EditorAreaLayout::EditorAreaLayout(EditorViews& views, QWidget* lower, QWidget* operateBar)
    : m_views(views), m_lower(lower), m_operateBar(operateBar)
{
    if (!column())
        return;
    shareByStretch(m_views.editView);
    shareByStretch(m_lower);
}

QBoxLayout* EditorAreaLayout::column() const
{
    QWidget* upper = m_views.editView;
    if (!upper || !m_lower || !upper->parentWidget() || m_lower->parentWidget() != upper->parentWidget())
        return nullptr;
    return qobject_cast<QBoxLayout*>(upper->parentWidget()->layout());
}

int EditorAreaLayout::upperHeight() const
{
    return heightOf(m_views.editView);
}

int EditorAreaLayout::lowerHeight() const
{
    return heightOf(m_lower);
}

EditorAreaBounds EditorAreaLayout::bounds() const
{
    EditorAreaBounds bounds;
    bounds.topToolsHeight = heightOf(m_views.topToolsView);
    bounds.operateBarHeight = heightOf(m_operateBar);
    bounds.bottomToolHeight = heightOf(m_views.bottomToolView);
    return bounds;
}

void EditorAreaLayout::moveBoundary(float dy)
{
    if (!column() || !m_views.editView->isVisible())
        return;
    setUpperHeight(bounds().upperHeightForMove(upperHeight(), lowerHeight(), dy));
}

void EditorAreaLayout::setUpperHeight(int height)
{
    QBoxLayout* layout = column();
    const int shared = upperHeight() + lowerHeight();
    // The stretch factors are the heights themselves: the layout gives
    // each area exactly its own, and both change in proportion later.
    layout->setStretch(layout->indexOf(m_views.editView), std::max(1, height));
    layout->setStretch(layout->indexOf(m_lower), std::max(1, shared - height));
    layout->activate();
}

void EditorAreaLayout::keepLeastSize()
{
    if (QBoxLayout* layout = column())
        layout->parentWidget()->setMinimumSize(bounds().leastSize());
}

} // namespace app
