#pragma once

#include "app/editor/PanelHostEditor.h"
#include "engine/model/QVSource.h"

#include <QPointer>

#include <functional>

namespace app {

// What the panel hosts do to the engine canvas's view of a source while a
// tool canvas draws that source itself: hide the view, or give it the
// changed source to draw once the tool lets go, hidden all the same.
//
// Main thread only.
class AnnotationViewUpdates
{
public:
    // The view hidden once the canvas has made it.
    static void fetchAndHide(PanelHostEditor& editor, const engine::QVSourcePtr& source);
    // The view given the source and hidden, once the canvas has made it.
    static void fetchAndGiveSource(PanelHostEditor& editor, const engine::QVSourcePtr& source);
    // The view given the source `sourceThen` answers after `seconds` and one
    // more turn of the main queue, and hidden; nothing once `owner` is gone
    // or `sourceThen` answers none.
    static void fetchAndGiveSourceLater(PanelHostEditor& editor, const QPointer<QObject>& owner,
                                        const engine::QVSourcePtr& source, double seconds,
                                        std::function<engine::QVSourcePtr()> sourceThen);
    static void giveSource(platform::LayerView* view, const engine::QVSourcePtr& source);
};

} // namespace app
