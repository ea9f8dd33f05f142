#include "app/editor/timeline/TrackView.h"

#include "ui_TrackView.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/timeline/TrackRowGeometry.h"
#include "app/editor/timeline/TrackRowSwitch.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/Localized.h"

#include <QResizeEvent>

#include <algorithm>
#include <limits>

namespace app {

namespace {

const QColor kMaskColor = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.4f);
const char* const kSelectionColor = "#3B9AFC";
constexpr double kSelectionAlpha = 0.1;
constexpr qreal kSelectionBorder = 2;

bool isClipKindCode(std::int32_t code)
{
    return code >= SourceView::TextKind && code <= SourceView::PhotoKind;
}

// A clip view's own x, in seconds, as the row lays it out.
double clipStart(const SourceView* view)
{
    return view->source()->startTime();
}

} // namespace

TrackView* TrackView::view(QWidget* parent)
{
    return new TrackView(parent);
}

TrackView::TrackView(QWidget* parent) : TrackView(RowKind{}, parent) {}

TrackView::TrackView(const RowKind& kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), ui(std::make_unique<Ui::TrackView>())
{
    ui->setupUi(this);
    awakeFromNib();
}

TrackView::~TrackView()
{
    removeMonitor();
}

void TrackView::awakeFromNib()
{
    m_frontOffset = kDefaultFrontOffset;
    for (QWidget* part : {static_cast<QWidget*>(this), ui->headerView, ui->layerCV, ui->maskView})
        part->setAttribute(Qt::WA_StyledBackground);
    setLayerBackground(ui->headerView,
                       HexColors::colorWithHexStringAndAlphaValue(kHeaderColor, kHeaderAlpha));
    setLayerBackground(ui->maskView, kMaskColor);
    // The mask only dims the clips of a switched-off row; presses go through.
    ui->maskView->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui->controlBtn, &QPushButton::clicked, this, [this] { controlAction(); });
    setEnabled(true);
    setLayerIndex(0);
    addMonitor();
}

QWidget* TrackView::headerView() const
{
    return ui->headerView;
}

QPushButton* TrackView::controlBtn() const
{
    return ui->controlBtn;
}

QWidget* TrackView::layerCV() const
{
    return ui->layerCV;
}

QWidget* TrackView::layerView() const
{
    return ui->layerView;
}

QWidget* TrackView::maskView() const
{
    return ui->maskView;
}

// --- Timeline terms ---

void TrackView::setFrontOffset(float offset)
{
    m_frontOffset = offset;
    updateTimeLine();
}

void TrackView::setDuration(double duration)
{
    m_duration = duration;
    updateTimeLine();
}

void TrackView::setOriginTime(float originTime)
{
    m_originTime = originTime;
    updateTimeLine();
}

void TrackView::setPixPerSeconds(double pixPerSeconds)
{
    m_pixPerSeconds = pixPerSeconds;
    updateTimeLine();
}

void TrackView::updateOriginTime(float originTime, double pixPerSeconds)
{
    m_originTime = originTime;
    m_pixPerSeconds = pixPerSeconds;
    updateTimeLine();
}

void TrackView::updateTimeLine(double duration, float originTime, double pixPerSeconds)
{
    m_duration = duration;
    m_originTime = originTime;
    m_pixPerSeconds = pixPerSeconds;
    updateTimeLine();
}

void TrackView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateTimeLine();
}

void TrackView::updateTimeLine()
{
    const float width = float(this->width());
    const float height = float(this->height());
    setViewFrame(ui->headerView, QRectF(0, 0, m_frontOffset, height));
    const QRectF content(m_frontOffset, 0, width - m_frontOffset, height);
    setViewFrame(ui->layerCV, content);
    setViewFrame(ui->maskView, content);
    const std::optional<float> contentWidth =
        TrackRowGeometry::contentWidth(float(ui->layerView->width()), m_duration, m_pixPerSeconds);
    if (!contentWidth)
        return;
    setViewFrame(ui->layerView, QRectF(TrackRowGeometry::contentX(m_originTime, m_pixPerSeconds), 0,
                                       *contentWidth, ui->layerCV->height()));
    updateViews();
}

QRectF TrackView::clipTouchRect() const
{
    return TrackRowGeometry::clipTouchRect(m_enableTouchRect, m_frontOffset);
}

QRectF TrackView::touchRectIn(const QRectF& rowRect, const QWidget* view) const
{
    // Bottom-left row terms to Qt's, then into the view.
    const QRectF qtRect(rowRect.x(), height() - rowRect.bottom(), rowRect.width(), rowRect.height());
    return QRectF(view->mapFrom(this, qtRect.topLeft().toPoint()), qtRect.size());
}

void TrackView::layOutClipView(SourceView* view, const QRectF& clipTouchRect, float minWidth)
{
    const bool preview = bool(m_previewSV);
    // Asked only of a hidden one: every clip of a long project passes here
    // on every zoom and scroll step.
    if (!preview && view->isHidden())
        view->show();
    const double start = preview ? double(view->previewStartTime()) : clipStart(view);
    const double duration = preview ? double(view->previewDuration()) : view->source()->duration();
    view->setIsPreview(preview);
    view->setClipWidth(float(ui->layerCV->width()));
    // A clip fills the row's height, so its frame reads the same either way up.
    const QRectF frame =
        TrackRowGeometry::clipFrame(start, duration, m_pixPerSeconds, ui->layerView->height(), minWidth);
    const bool wasInRange = view->isInVisibleRange();
    const bool inRange = TrackRowGeometry::liesInView(frame, -ui->layerView->x(), ui->layerCV->width());
    // Its parts follow once, after the terms below are in place too.
    view->setInVisibleRange(false);
    view->setFrame(frame);
    view->setOriginTime(m_originTime);
    view->setPixPerSeconds(m_pixPerSeconds);
    view->setInVisibleRange(inRange);
    view->setEnableTouchRect(touchRectIn(clipTouchRect, view));
    // One that stays out of sight has nothing new to show.
    if (inRange || wasInRange)
        view->refresh();
}

void TrackView::updateViews()
{
    const QRectF touch = clipTouchRect();
    processPreviewViews();
    const QList<SourceView*> views = clipViews();
    for (SourceView* view : views)
        layOutClipView(view, touch, 1);
    // A clip of this row dragged onto another row: its ghost still follows
    // this row's geometry (once dropped there, the clip is that row's).
    if (SourceView* dragged = m_dragSV;
        dragged && dragged->parentWidget() != ui->layerView && m_sources.contains(dragged->source())) {
        const float x = float(dragged->showStartTime() * m_pixPerSeconds);
        const float w = float(dragged->showDuration() * m_pixPerSeconds);
        for (SourceView* ghost : {dragged, dragged->previewView()}) {
            if (!ghost)
                continue;
            ghost->setIsPreview(false);
            ghost->setClipWidth(float(ui->layerCV->width()));
            ghost->setOriginTime(m_originTime);
            ghost->setPixPerSeconds(m_pixPerSeconds);
        }
        if (SourceView* copy = dragged->previewView(); copy && copy->parentWidget()) {
            const QPoint origin = copy->parentWidget()->mapFrom(ui->layerView, QPoint(int(x), 0));
            copy->setGeometry(origin.x(), copy->y(), int(w), ui->layerView->height());
        }
        dragged->setEnableTouchRect(touchRectIn(touch, dragged));
        dragged->refresh();
    }
    clampTouchRect(m_enableTouchRect, views);
}

void TrackView::updateSource(const engine::QVSourcePtr& source)
{
    const QRectF touch = clipTouchRect();
    for (SourceView* view : clipViews()) {
        if (view->source() == source)
            layOutClipView(view, touch, 0);
    }
}

void TrackView::setEnableTouchRect(const QRectF& rect)
{
    clampTouchRect(rect, clipViews());
}

void TrackView::clampTouchRect(const QRectF& rect, const QList<SourceView*>& views)
{
    m_enableTouchRect = TrackRowGeometry::clampedTouchRect(rect, float(width()), float(height()));
    const QRectF touch = clipTouchRect();
    for (SourceView* view : views)
        view->setEnableTouchRect(touchRectIn(touch, view));
}

// --- Sources and clip views ---

QList<SourceView*> TrackView::clipViews() const
{
    return ui->layerView->findChildren<SourceView*>(Qt::FindDirectChildrenOnly);
}

QList<SourceView*>* TrackView::kindList(const engine::QVSourcePtr& source)
{
    const std::int32_t code = SourceView::sourceTypeWithSource(source);
    return isClipKindCode(code) ? &m_kindViews[code - 1] : nullptr;
}

const QList<SourceView*>* TrackView::sourceViewsForSource(const engine::QVSourcePtr& source) const
{
    const std::int32_t code = SourceView::sourceTypeWithSource(source);
    return isClipKindCode(code) ? &m_kindViews[code - 1] : nullptr;
}

SourceView* TrackView::sourceViewForSource(const engine::QVSourcePtr& source) const
{
    if (!m_sources.contains(source))
        return nullptr;
    for (SourceView* view : clipViews()) {
        if (view->source() == source)
            return view;
    }
    return nullptr;
}

SourceView* TrackView::createSourceViewForSource(const engine::QVSourcePtr& source, bool force)
{
    if (!force) {
        if (const QList<SourceView*>* views = sourceViewsForSource(source)) {
            for (SourceView* view : *views) {
                if (view->source() == source) {
                    updateHanderForSourceView(view);
                    return view;
                }
            }
        }
    }
    SourceView* view = SourceView::viewForSource(source).release();
    if (view)
        updateHanderForSourceView(view);
    return view;
}

void TrackView::setSources(const QList<engine::QVSourcePtr>& sources)
{
    m_sources = sources;
    reloadViews();
    followClips();
}

void TrackView::addSource(const engine::QVSourcePtr& source)
{
    if (QList<SourceView*>* views = kindList(source)) {
        if (!m_sources.contains(source))
            m_sources << source;
        source->setAnnotaionLayerIndex(m_layerIndex);
        if (SourceView* view = createSourceViewForSource(source)) {
            if (!views->contains(view))
                views->append(view);
            view->setParent(ui->layerView);
            view->setWatchedByRow(true);
            view->setClipEnabled(m_enabled);
            view->show();
            updateViews();
        }
        tookIn(source);
    }
    setIsEmptyLayer(false);
}

void TrackView::addSourceView(SourceView* sourceView)
{
    if (!sourceView)
        return;
    const engine::QVSourcePtr source = sourceView->source();
    sourceView->setClipEnabled(m_enabled);
    if (QList<SourceView*>* views = kindList(source)) {
        if (!m_sources.contains(source))
            m_sources << source;
        if (!views->contains(sourceView))
            views->append(sourceView);
        source->setAnnotaionLayerIndex(m_layerIndex);
        updateHanderForSourceView(sourceView);
        sourceView->setParent(ui->layerView);
        sourceView->setWatchedByRow(true);
        sourceView->show();
        updateViews();
        tookIn(source);
    }
    setIsEmptyLayer(false);
}

void TrackView::removeSource(const engine::QVSourcePtr& source)
{
    QList<SourceView*>* views = kindList(source);
    if (!views || !m_sources.contains(source))
        return;
    m_sources.removeAll(source);
    for (SourceView* view : QList<SourceView*>(*views)) {
        if (view->source() != source)
            continue;
        views->removeAll(view);
        view->setParent(nullptr);
        view->deleteLater();
    }
    followClips();
}

void TrackView::removeSourceView(SourceView* sourceView)
{
    if (!sourceView)
        return;
    QList<SourceView*>* views = kindList(sourceView->source());
    if (!views || !m_sources.contains(sourceView->source()))
        return;
    m_sources.removeAll(sourceView->source());
    views->removeAll(sourceView);
    sourceView->setParent(nullptr);
    sourceView->setWatchedByRow(false);
    followClips();
}

void TrackView::reloadViews()
{
    std::array<QList<engine::QVSourcePtr>, kKindCount> sorted;
    for (const engine::QVSourcePtr& source : m_sources) {
        const std::int32_t code = SourceView::sourceTypeWithSource(source);
        if (isClipKindCode(code))
            sorted[code - 1] << source;
    }
    for (int kind = 0; kind < kKindCount; ++kind)
        reloadForViews(m_kindViews[kind], sorted[kind]);
    updateViews();
}

void TrackView::reloadForViews(QList<SourceView*>& views, const QList<engine::QVSourcePtr>& datas)
{
    while (views.size() != datas.size()) {
        if (views.size() > datas.size()) {
            SourceView* surplus = views.takeLast();
            surplus->setParent(nullptr);
            surplus->deleteLater();
            continue;
        }
        SourceView* view = createSourceViewForSource(datas.first(), true);
        if (!view)
            return;
        view->setParent(ui->layerView);
        view->setWatchedByRow(true);
        view->setClipEnabled(m_enabled);
        view->show();
        views << view;
    }
    for (qsizetype i = 0; i < views.size(); ++i)
        views[i]->setSource(datas[i]);
}

void TrackView::updateHanderForSourceView(SourceView* sourceView)
{
    const QPointer<TrackView> row = this;
    sourceView->setSelectHander([row](SourceView* view, float time) {
        if (!row)
            return;
        if (row->m_selectedSourceView)
            row->m_selectedSourceView->setIsSelected(false);
        view->setIsSelected(true);
        row->m_selectedSourceView = view;
        if (row->m_selectHander)
            row->m_selectHander(row, view, time);
    });
    sourceView->setClipHander([row](SourceView* view, int state) {
        if (!row)
            return;
        if (state == SourceView::DragBegan) {
            const double start = view->source()->startTime();
            SourceView* head = nullptr;
            SourceView* tail = nullptr;
            for (SourceView* other : row->clipViews()) {
                const double otherStart = clipStart(other);
                if (otherStart < start && (!head || otherStart > clipStart(head)))
                    head = other;
                if (otherStart > start && (!tail || otherStart < clipStart(tail)))
                    tail = other;
            }
            view->setRelationHeadSV(head);
            view->setRelationTailSV(tail);
        }
        row->adjustView(view);
        if (row->m_clipHander)
            row->m_clipHander(row, view, state);
    });
    sourceView->setDragHander([row](SourceView* view, int state) {
        if (!row)
            return;
        row->m_dragSV = view;
        if (SourceView* copy = view->previewView();
            copy && copy->parentWidget() && row->m_pixPerSeconds > 0) {
            const QPoint origin = row->ui->layerView->mapFrom(copy->parentWidget(), copy->pos());
            const double latest = kLatestEnd - view->source()->duration();
            view->setShowStartTime(float(std::max(0.0, std::min(origin.x() / row->m_pixPerSeconds, latest))));
        }
        row->adjustView(view);
        if (row->m_dragHander)
            row->m_dragHander(row, view, state);
        if (state == SourceView::DragEnded)
            row->m_dragSV = nullptr;
    });
}

// --- Row state ---

bool TrackView::supportSourceView(const SourceView* sourceView) const
{
    return sourceView && (m_kind.codes.isEmpty() ||
                          m_kind.codes.contains(SourceView::sourceTypeWithSource(sourceView->source())));
}

void TrackView::setLayerIndex(std::int64_t index)
{
    m_layerIndex = index;
    if (m_kind.switchAction == RowKind::NoSwitch)
        return;
    const std::optional<QColor> colour = HexColors::colorWithHexString(
        m_kind.alternatesBackground ? TrackRowSwitch::alternatingColor(index) : TrackRowSwitch::kOddRowColor);
    // Restyling is dear and rows are renumbered on every layout.
    if (layerOf(this).background != colour)
        setLayerBackground(this, colour);
}

void TrackView::updateSwitchLook()
{
    if (m_kind.switchAction == RowKind::NoSwitch)
        return;
    ui->controlBtn->setIcon(
        UiImages::icon(QString::fromLatin1(m_enabled ? m_kind.onImage : m_kind.offImage)));
    ui->controlBtn->setToolTip(platform::localized(m_enabled ? m_kind.onToolTip : m_kind.offToolTip));
}

void TrackView::applySwitchToSource(const engine::QVSourcePtr& source, bool fromSwitch)
{
    switch (m_kind.switchAction) {
    case RowKind::SoundSwitch:
        TrackRowSwitch::applySound(source, m_enabled, fromSwitch);
        break;
    case RowKind::VisibilitySwitch:
        TrackRowSwitch::applyVisibility(source, m_enabled,
                                        m_selectedSourceView && m_selectedSourceView->source() == source);
        break;
    case RowKind::NoSwitch:
        break;
    }
}

void TrackView::setEnabled(bool enabled)
{
    showEnabled(enabled);
    for (const engine::QVSourcePtr& source : QList<engine::QVSourcePtr>(m_sources))
        applySwitchToSource(source, true);
}

void TrackView::showEnabled(bool enabled)
{
    m_enabled = enabled;
    ui->controlBtn->setChecked(enabled);
    ui->maskView->setHidden(enabled);
    for (SourceView* view : clipViews())
        view->setClipEnabled(enabled);
    updateSwitchLook();
}

engine::QVSourcePtr TrackView::clipDrawnByTool() const
{
    const SnapwellModel& model = SnapwellModel::shareModel();
    if (!m_selectedSourceView || !(model.isTextEditing() || model.isDrawAreaSelected()))
        return nullptr;
    return m_selectedSourceView->source();
}

void TrackView::followClips()
{
    switch (m_kind.switchAction) {
    case RowKind::SoundSwitch:
        showEnabled(TrackRowSwitch::soundIsOn(m_sources));
        break;
    case RowKind::VisibilitySwitch:
        showEnabled(TrackRowSwitch::isShown(m_sources, clipDrawnByTool()));
        break;
    case RowKind::NoSwitch:
        break;
    }
}

void TrackView::tookIn(const engine::QVSourcePtr& source)
{
    // The clip a tool on the canvas draws itself hides from the row meanwhile.
    if (m_kind.switchAction == RowKind::VisibilitySwitch && source == clipDrawnByTool())
        applySwitchToSource(source, false);
    followClips();
}

void TrackView::controlAction()
{
    const bool on = !m_enabled;
    // The owner switches the clips and keeps the step for undo.
    if (m_controlHander)
        m_controlHander(this, on);
    else
        setEnabled(on);
}

void TrackView::setSelected(bool selected)
{
    m_selected = selected;
    Layer layer;
    layer.background = selected ? HexColors::colorWithHexStringAndAlphaValue(kSelectionColor, kSelectionAlpha)
                                : QColor(Qt::transparent);
    layer.borderColor = HexColors::colorWithHexString(kSelectionColor);
    layer.borderWidth = selected ? kSelectionBorder : 0;
    setLayer(ui->layerCV, layer);
}

void TrackView::setIsEmptyLayer(bool empty)
{
    m_isEmptyLayer = empty;
    ui->markIV->setHidden(empty);
    ui->controlBtn->setHidden(empty);
}

void TrackView::setOperateType(std::int64_t type)
{
    m_operateType = type;
    for (SourceView* view : clipViews())
        view->setOperateType(type);
}

void TrackView::setDisableMonitorEvent(bool disable)
{
    m_disableMonitorEvent = disable;
    for (SourceView* view : clipViews())
        view->setDisableMonitorEvent(disable);
}

void TrackView::setPreviewSV(SourceView* sourceView)
{
    m_previewSV = sourceView;
    updateViews();
}

// --- Pointer ---

void TrackView::addMonitor()
{
    const QPointer<TrackView> row = this;
    m_monitor = platform::MouseEventMonitor::addLocalMonitor(
        platform::MouseEventKind::LeftDown,
        [row](const platform::MouseEvent& event) { return row && row->monitorPress(event); });
    m_clipMonitor = platform::MouseEventMonitor::addLocalMonitor(
        platform::MouseEventKind::LeftDown | platform::MouseEventKind::LeftUp |
            platform::MouseEventKind::LeftDragged,
        [row](const platform::MouseEvent& event) {
            if (row)
                row->pointerForClips(event);
            return false;
        });
}

void TrackView::removeMonitor()
{
    m_monitor.reset();
    m_clipMonitor.reset();
}

void TrackView::pointerForClips(const platform::MouseEvent& event)
{
    // The views hear only events of their own window.
    if (!event.widget || event.widget != window())
        return;
    // Guarded: a handler may take views away, or move them to another row.
    QList<QPointer<SourceView>> views;
    for (SourceView* view : clipViews())
        views << view;
    QWidget* layer = ui->layerView;
    QPointF point = layer->mapFrom(window(), event.windowPos);
    for (const QPointer<SourceView>& view : views) {
        if (!view || view->parentWidget() != layer || !view->concernsPointerAt(point))
            continue;
        view->mouseEvent(event);
        // Its handlers may have moved the row's content.
        point = layer->mapFrom(window(), event.windowPos);
    }
}

bool TrackView::monitorPress(const platform::MouseEvent& event)
{
    if (!event.widget || event.widget != window() || m_disableMonitorEvent ||
        SnapwellModel::shareModel().isEditWindowPreview() || !isVisible())
        return false;
    const QPoint p = mapFrom(window(), event.windowPos.toPoint());
    const QPointF upward(p.x(), height() - p.y());
    if (!m_enableTouchRect.contains(upward) ||
        ui->controlBtn->geometry().translated(ui->headerView->pos()).contains(p))
        return false;
    const QPoint q = ui->layerCV->mapFrom(this, p);
    if (ui->layerCV->rect().contains(q)) {
        const QPoint r = ui->layerView->mapFrom(ui->layerCV, q);
        const QList<SourceView*> views = clipViews();
        if (std::any_of(views.begin(), views.end(),
                        [r](const SourceView* view) { return view->geometry().contains(r); }))
            return false;
        if (m_selectedSourceView)
            m_selectedSourceView->setIsSelected(false);
        m_selectedSourceView = nullptr;
        if (m_selectHander && m_pixPerSeconds > 0)
            m_selectHander(this, nullptr, TrackRowGeometry::timeAt(m_originTime, q.x(), m_pixPerSeconds));
        return false;
    }
    setSelected(true);
    if (m_selectHander)
        m_selectHander(this, nullptr, kHeaderPressTime);
    return false;
}

} // namespace app
