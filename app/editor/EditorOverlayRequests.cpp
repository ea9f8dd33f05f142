#include "app/editor/EditorOverlayRequests.h"

#include "app/editor/QVUndoManager.h"
#include "engine/model/QVSourceParameter.h"

#include <algorithm>

namespace app {

EditorOverlayRequests::EditorOverlayRequests(EditorViews& views, const EditorCanvas& canvas, EditorSources& sources,
                                             SourceViewFetch& fetch)
    : m_views(views), m_canvas(canvas), m_sources(sources), m_fetch(fetch)
{
}

engine::QVTextSourcePtr EditorOverlayRequests::inputTextViewRequestNewSourceWithPoint(const QPointF& point)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project)
        return nullptr;
    const engine::QVTextSourcePtr text = engine::QVTextSource::create();
    text->setText(QString());
    if (TextEditInfoView* style = m_views.textEditInfoView) {
        // A copy: the panel goes on editing its own record for the next text.
        if (style->sourceParameter())
            text->setParameter(style->sourceParameter()->copy());
        text->setAnimationTextType(style->animationType());
    }
    text->setStartTime(std::max(0.0, m_canvas.currentTime() - kNewTextLead));
    // A canvas that has not fitted itself yet shows the project at its size.
    const double scale = project->viewState().scale > 0 ? project->viewState().scale : 1.0;
    text->setBaseFrame(QRectF(QPointF(point.x() / scale, point.y() / scale) - kNewTextOffset, kNewTextSize));
    m_sources.projectRefreshSource(text, true, false, false);
    QVUndoManager::defaultManager().addSource(text);
    return text;
}

void EditorOverlayRequests::inputTextViewFetchViewWithSource(const engine::QVSourcePtr& source,
                                                             SourceViewFetch::Completion completed)
{
    m_fetch.fetchSource(source, std::move(completed));
}

bool EditorOverlayRequests::isShapeAreaViewSelectSourceWithShapeEditView() const
{
    return m_views.shapeAreaSelectView && m_views.shapeAreaSelectView->imageSource();
}

} // namespace app
