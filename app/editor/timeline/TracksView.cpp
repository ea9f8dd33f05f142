#include "app/editor/timeline/TracksView.h"

#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoClipRecord.h"
#include "app/editor/timeline/SourceView.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr int kRowHeight = 48;
constexpr int kRowGap = 4;

bool isSplittableKind(std::int32_t kind)
{
    return kind == SourceView::MusicKind || kind == SourceView::VoiceOverKind || kind == SourceView::VideoKind ||
           kind == SourceView::PhotoKind;
}

bool liesInside(const engine::QVSourcePtr& source, double time)
{
    const double start = source->startTime();
    return start + TracksView::kTrimMargin < time && time < start + source->duration() - TracksView::kTrimMargin;
}

} // namespace

TracksView::TracksView(QWidget* parent) : QWidget(parent)
{
    // The pointer over the rows previews the frame under it.
    setMouseTracking(true);
}

void TracksView::setProject(const engine::QVProjectPtr& project)
{
    m_project = project;
    rebuildClipViews();
}

void TracksView::setFrontOffset(float offset)
{
    m_frontOffset = offset;
    layoutClipViews();
}

void TracksView::updateOriginTime(float originTime, double pixPerSeconds)
{
    if (std::abs(originTime - m_originTime) <= 0.001 && std::abs(pixPerSeconds - m_pixPerSeconds) <= 0.001)
        return;
    m_originTime = originTime;
    m_pixPerSeconds = pixPerSeconds;
    layoutClipViews();
}

void TracksView::rebuildClipViews()
{
    m_selectedSourceView = nullptr;
    qDeleteAll(m_sourceViews);
    m_sourceViews.clear();
    m_rows.clear();
    if (m_project) {
        for (const engine::QVSourcePtr& source : m_project->assetClips() + m_project->annotations())
            addClipView(source);
    }
    layoutClipViews();
}

SourceView* TracksView::addClipView(const engine::QVSourcePtr& source)
{
    std::unique_ptr<SourceView> made = SourceView::viewForSource(source);
    SourceView* view = made ? made.release() : new SourceView(source);
    view->setParent(this);
    view->show();
    m_sourceViews.append(view);
    return view;
}

void TracksView::addSource(const engine::QVSourcePtr& source)
{
    if (!source || viewOf(source))
        return;
    SourceView* view = addClipView(source);
    m_rows.insert(view, freeOverlayRow(view));
    layoutClipViews();
}

void TracksView::addSource(const engine::QVSourcePtr& source, std::int64_t layer, bool force)
{
    if (!force) {
        addSource(source);
        return;
    }
    if (!source || viewOf(source))
        return;
    m_rows.insert(addClipView(source), 1 + int(layer % 4096));
    layoutClipViews();
}

int TracksView::rowOfSource(const engine::QVSourcePtr& source) const
{
    const SourceView* view = viewOf(source);
    return view ? rowOf(view) : -1;
}

int TracksView::rowOf(const SourceView* view) const
{
    const engine::QVSourcePtr& source = view->source();
    if (m_project && m_project->assetClips().contains(source))
        return 0;
    return m_rows.value(view, 1 + int(source->annotaionLayerIndex() % 4096));
}

int TracksView::freeOverlayRow(const SourceView* view) const
{
    const engine::QVSourcePtr& source = view->source();
    const auto overlapsOn = [&](int row) {
        return std::any_of(m_sourceViews.begin(), m_sourceViews.end(), [&](const SourceView* other) {
            const engine::QVSourcePtr& clip = other->source();
            return other != view && rowOf(other) == row && clip->startTime() < source->endTime() &&
                   source->startTime() < clip->endTime();
        });
    };
    int row = 1;
    while (overlapsOn(row))
        ++row;
    return row;
}

void TracksView::layoutClipViews()
{
    for (SourceView* view : m_sourceViews) {
        const engine::QVSourcePtr& source = view->source();
        const int row = rowOf(view);
        view->setPixPerSeconds(m_pixPerSeconds);
        view->setGeometry(QRectF(m_frontOffset + m_pixPerSeconds * (source->startTime() - m_originTime),
                                 row * (kRowHeight + kRowGap), m_pixPerSeconds * source->duration(), kRowHeight)
                              .toRect());
    }
}

SourceView* TracksView::viewOf(const engine::QVSourcePtr& source) const
{
    for (SourceView* view : m_sourceViews) {
        if (view->source() == source)
            return view;
    }
    return nullptr;
}

void TracksView::removeSource(const engine::QVSourcePtr& source)
{
    diselectAllViewsWithoutRespond();
    if (m_project)
        m_project->removeSource(source, engine::QVProject::QVSourceHandleTypeNone);
    if (SourceView* view = viewOf(source)) {
        m_sourceViews.removeOne(view);
        m_rows.remove(view);
        delete view;
    }
    layoutClipViews();
}

void TracksView::select(SourceView* view, bool respond)
{
    if (m_selectedSourceView)
        m_selectedSourceView->setIsSelected(false);
    m_selectedSourceView = view;
    if (view)
        view->setIsSelected(true);
    if (respond && m_selectHander)
        m_selectHander(this, 0, view, kPlainSelection);
}

void TracksView::selectSource(const engine::QVSourcePtr& source)
{
    select(viewOf(source), true);
}

void TracksView::selectSourceWithoutRespond(const engine::QVSourcePtr& source)
{
    select(viewOf(source), false);
}

void TracksView::diselectAllViews()
{
    select(nullptr, true);
}

void TracksView::diselectAllViewsWithoutRespond()
{
    select(nullptr, false);
}

bool TracksView::canTrimForTime(double time) const
{
    return !sourcesToTrim(time).isEmpty();
}

QList<engine::QVSourcePtr> TracksView::sourcesToTrim(double time) const
{
    QList<engine::QVSourcePtr> sources;
    if (m_selectedSourceView) {
        const engine::QVSourcePtr& source = m_selectedSourceView->source();
        if (isSplittableKind(SourceView::sourceTypeWithSource(source)) && liesInside(source, time))
            sources << source;
        return sources;
    }
    if (!m_project)
        return sources;
    for (const engine::QVSourcePtr& clip : m_project->assetClips()) {
        if (liesInside(clip, time))
            sources << clip;
    }
    for (const engine::QVSourcePtr& annotation : m_project->annotations()) {
        const std::int32_t kind = SourceView::sourceTypeWithSource(annotation);
        if ((kind == SourceView::MusicKind || kind == SourceView::VoiceOverKind) && liesInside(annotation, time))
            sources << annotation;
    }
    return sources;
}

void TracksView::trimSourceWithCurrentTime(double time)
{
    if (!m_project)
        return;
    engine::ProjectEdit split;
    for (const engine::QVSourcePtr& source : sourcesToTrim(time))
        split.append(m_project->cutSource(source, time - source->startTime(),
                                          engine::QVProject::QVSourceHandleTypeNone));
    const QVariantList records = UndoClipRecord::recordsUndoing(split);
    if (!records.isEmpty())
        QVUndoManager::defaultManager().changeSourceInfoWithDictArrM(records);
    rebuildClipViews();
}

void TracksView::reloadForType(std::int64_t rowTypes)
{
    if (rowTypes & (VideoRows | AnnotationRows | AudioRows))
        rebuildClipViews();
}

void TracksView::updateSource(const engine::QVSourcePtr& source)
{
    if (viewOf(source))
        layoutClipViews();
}

void TracksView::reloadSource(const engine::QVSourcePtr& source)
{
    if (SourceView* view = viewOf(source)) {
        view->update();
        layoutClipViews();
    } else if (source && m_project && m_project->allSources().contains(source)) {
        addSource(source);
    }
}

void TracksView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutClipViews();
}

void TracksView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (m_disableMonitorEvent || !m_previewHander || !(m_pixPerSeconds > 0))
        return;
    const double time = m_originTime + (event->position().x() - m_frontOffset) / m_pixPerSeconds;
    m_previewHander(this, true, std::max(0.0, time));
}

void TracksView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_disableMonitorEvent && m_previewHander)
        m_previewHander(this, false, kPointerGone);
}

} // namespace app
