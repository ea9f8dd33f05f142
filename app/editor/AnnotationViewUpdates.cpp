#include "app/editor/AnnotationViewUpdates.h"

#include "app/editor/DelayedStep.h"
#include "engine/annotation/QVBaseItemView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/LayerView.h"

namespace app {

void AnnotationViewUpdates::fetchAndHide(PanelHostEditor& editor, const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    editor.fetchSource(source, [](platform::LayerView* view) {
        if (view)
            view->setHidden(true);
    });
}

void AnnotationViewUpdates::fetchAndGiveSource(PanelHostEditor& editor, const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    editor.fetchSource(source, [source](platform::LayerView* view) { giveSource(view, source); });
}

void AnnotationViewUpdates::fetchAndGiveSourceLater(PanelHostEditor& editor, const QPointer<QObject>& owner,
                                                    const engine::QVSourcePtr& source, double seconds,
                                                    std::function<engine::QVSourcePtr()> sourceThen)
{
    if (!source)
        return;
    editor.fetchSource(source, [owner, seconds, sourceThen](platform::LayerView* fetched) {
        const QPointer<platform::LayerView> view(fetched);
        runLaterWhileAlive(owner, seconds, [owner, view, sourceThen] {
            // Once more behind whatever the main queue holds by then.
            platform::Dispatch::async([owner, view, sourceThen] {
                if (owner && view)
                    giveSource(view, sourceThen());
            });
        });
    });
}

void AnnotationViewUpdates::giveSource(platform::LayerView* view, const engine::QVSourcePtr& source)
{
    if (!view || !source)
        return;
    if (auto* item = qobject_cast<engine::QVBaseItemView*>(view))
        item->setSource(source);
    view->setHidden(true);
}

} // namespace app
