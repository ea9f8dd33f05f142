#pragma once

#include <QVariantMap>

#include <memory>

namespace engine {

class QVBaseAnnotationItemView;
class QVProjectEditView;
class QVSource;

// What the editor canvas tells its host (the editor window): play ticks, the
// end of play, what the user did to the overlay items and the steps of a
// scroll pan. Every method is optional: the defaults do nothing, and the
// canvas relies on no result. Calls come on the main thread.
//
// The canvas does not own its delegate; a delegate that goes away before its
// canvas clears itself first (QVProjectEditView::setDelegate(nullptr)).
class QVProjectEditViewDelegate
{
public:
    using SourcePtr = std::shared_ptr<QVSource>;

    virtual ~QVProjectEditViewDelegate() = default;

    // Each play tick that does not pass the end: the canvas time and the time
    // left to the end (duration - time).
    virtual void playAtTime(double /*time*/, double /*remainingTime*/, QVProjectEditView* /*editView*/) {}
    // The first tick past the end, after the canvas has stopped.
    virtual void playFinishedWithEditView(QVProjectEditView* /*editView*/) {}

    // An item was selected: its source and the item.
    virtual void selectedSource(const SourcePtr& /*source*/, QVBaseAnnotationItemView* /*sourceView*/,
                                QVProjectEditView* /*editView*/)
    {
    }
    virtual void singleTapSourceView(QVBaseAnnotationItemView* /*sourceView*/, QVProjectEditView* /*editView*/) {}
    virtual void doubleTapSourceView(QVBaseAnnotationItemView* /*sourceView*/, QVProjectEditView* /*editView*/) {}
    virtual void editTextAnnotation(QVBaseAnnotationItemView* /*sourceView*/, QVProjectEditView* /*editView*/) {}
    // An item asks for its key-frame panel (the item and the project's
    // current source), or a click outside every item closes it (both null).
    virtual void keyFramePanelWithSourceView(QVBaseAnnotationItemView* /*sourceView*/, const SourcePtr& /*source*/,
                                             QVProjectEditView* /*editView*/)
    {
    }
    // A key-frame edit in progress: the item's change record ("type",
    // "value", "state").
    virtual void changedKeyFrameParameterWithSource(const QVariantMap& /*change*/, QVProjectEditView* /*editView*/)
    {
    }
    virtual void didBeginChangeKeyFrameParameterWithSource(const SourcePtr& /*source*/,
                                                           QVProjectEditView* /*editView*/)
    {
    }
    virtual void didEndKeyFrameParameterWithSource(const SourcePtr& /*source*/, QVProjectEditView* /*editView*/) {}

    // Every step of a scroll pan, after the canvas has moved.
    virtual void movingEditView(QVProjectEditView* /*editView*/) {}
    // A scroll pan begins (isEnd false) or ends (isEnd true).
    virtual void moveEditView(QVProjectEditView* /*editView*/, bool /*isEnd*/) {}
};

} // namespace engine
