#pragma once

#include "app/editor/EditorAreaBounds.h"
#include "app/editor/EditorViews.h"

#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace app {

// The editor's column: the upper area (tool panels and preview) over the
// timeline area, with the fixed bars and the splitter between and around
// them. The two areas share the height the rest leaves in the proportion
// last set, so that a resized window changes both alike; the splitter and
// the window's resizing set the upper area's height exactly, always within
// EditorAreaBounds, and the timeline area takes the rest. The window's
// content keeps the least size the bounds need.
//
// Main thread only. Draws nothing; acts only once the column is shown.
class EditorAreaLayout
{
public:
    // `upper` and `lower` lie in one box layout, their parent's; the bars
    // are the tool bar row of the timeline area (`operateBar`) and those of
    // `views`.
    EditorAreaLayout(EditorViews& views, QWidget* lower, QWidget* operateBar);

    int upperHeight() const;
    int lowerHeight() const;
    EditorAreaBounds bounds() const;

    // Moves the boundary between the areas by `dy` points downwards, as far
    // as the bounds let it.
    void moveBoundary(float dy);
    // Brings the areas back within the bounds, after the window's size
    // changed.
    void keepBounds() { moveBoundary(0); }
    // The window's content becomes no smaller than the bounds need.
    void keepLeastSize();

private:
    QBoxLayout* column() const;
    void setUpperHeight(int height);

    EditorViews& m_views;
    QPointer<QWidget> m_lower;
    QPointer<QWidget> m_operateBar;
};

} // namespace app
