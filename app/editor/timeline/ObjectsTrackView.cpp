#include "app/editor/timeline/ObjectsTrackView.h"

namespace app {

ObjectsTrackView* ObjectsTrackView::view(QWidget* parent)
{
    return new ObjectsTrackView(parent);
}

ObjectsTrackView::ObjectsTrackView(QWidget* parent)
    : TrackView(RowKind{{SourceView::TextKind, SourceView::ShapeKind, SourceView::DrawingKind},
                        true,
                        RowKind::VisibilitySwitch,
                        "edit_ic_axis_show",
                        "edit_ic_axis_show_off",
                        "Hide",
                        "Show",
                        true},
                parent)
{}

} // namespace app
