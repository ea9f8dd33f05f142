#include "app/editor/SourceViewFetch.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/LayerView.h"

#include <QLoggingCategory>

#include <cmath>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcSourceViews, "vd.editor.sourceviews")

} // namespace

void SourceViewFetch::fetchSource(const engine::QVSourcePtr& source, Completion completion)
{
    fetchSource(source, std::move(completion), int(std::lround(kLongestWait / kRetryDelay)));
}

void SourceViewFetch::fetchSource(const engine::QVSourcePtr& source, Completion completion, int retriesLeft)
{
    // Sounds play without a view on the canvas: there is nothing to wait for.
    if (!source || !completion || source->sourceType() == engine::QVSource::AudioSource)
        return;
    if (platform::LayerView* view = m_canvas.fetchSourceViewFromSource(source)) {
        completion(view);
        return;
    }
    if (retriesLeft <= 0) {
        qCWarning(lcSourceViews) << "gave up waiting" << kLongestWait << "s for the canvas view of source"
                                 << source->sourceID();
        return;
    }
    const QPointer<QObject> owner = m_owner;
    platform::Dispatch::after(kRetryDelay, [this, owner, source, completion = std::move(completion), retriesLeft] {
        if (owner)
            fetchSource(source, completion, retriesLeft - 1);
    });
}

} // namespace app
