#include "app/editor/timeline/TracksView.h"

#include "ui_TracksView.h"

#include "app/editor/ClipEdits.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoClipRecord.h"
#include "app/editor/timeline/AudiosTrackView.h"
#include "app/editor/timeline/ObjectsTrackView.h"
#include "app/editor/timeline/TrackRowGeometry.h"
#include "app/editor/timeline/TrackRowSwitch.h"
#include "app/editor/timeline/VideoTrackView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr auto kPlacedExactly = engine::QVProject::QVSourceHandleTypeNone;
const QColor kDropColor = QColor::fromRgbF(0.21f, 0.21f, 0.21f, 0.1f);

// Asks the overlap rules to collect for undo once (the end of a drag).
bool s_adjustUndoOnce = false;

std::int32_t clipKindCode(const engine::QVSourcePtr& source)
{
    return SourceView::sourceTypeWithSource(source);
}

bool isSplittableClip(std::int32_t code)
{
    return code == SourceView::MusicKind || code == SourceView::VoiceOverKind ||
           code == SourceView::VideoKind || code == SourceView::PhotoKind;
}

bool liesWellInside(const engine::QVSourcePtr& source, double time)
{
    const double start = source->startTime();
    return start + TracksView::kTrimMargin < time &&
           time < start + source->duration() - TracksView::kTrimMargin;
}

TrackLayerIndex::Kind rowKindOf(const engine::QVSourcePtr& source)
{
    return TrackLayerIndex::kindOfSource(*source);
}

} // namespace

TracksView::TracksView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TracksView>())
{
    ui->setupUi(this);
    m_frontOffset = kDefaultFrontOffset;
    setAttribute(Qt::WA_StyledBackground);
    ui->hearBGView->setAttribute(Qt::WA_StyledBackground);
    setLayerBackground(ui->hearBGView, HexColors::colorWithHexStringAndAlphaValue(TrackView::kHeaderColor,
                                                                                  TrackView::kHeaderAlpha));
    // The rows draw themselves; the space above them shows the area's own colour.
    ui->contentScroll->viewport()->setAutoFillBackground(false);
    ui->contentScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    ui->contentCV->setAutoFillBackground(false);
    connect(ui->contentScroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { updateVisableRect(); });
    addMonitor();
    registerConvertVideoForDraggedTypes();
    const auto addItem = [this](const char* title, void (TracksView::*insert)()) {
        auto* item = new QAction(platform::localized(title), this);
        connect(item, &QAction::triggered, this, [this, insert] { (this->*insert)(); });
        addAction(item);
    };
    addItem("Add Videos", &TracksView::insertVideo);
    addItem("Add Images", &TracksView::insertPhoto);
    addItem("Add Audios", &TracksView::insertAudio);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    ui->dragPopView->setAttribute(Qt::WA_StyledBackground);
    setLayerBackground(ui->dragPopView, kDropColor);
    ui->dragPopView->hide();
    updateViews();
}

TracksView::~TracksView()
{
    removeMonitor();
    cancelRegisterDraggedTypes();
}

QWidget* TracksView::contentCV() const
{
    return ui->contentCV;
}

QList<TrackView*> TracksView::allRows() const
{
    return m_video.rows + m_objects.rows + m_audio.rows;
}

TracksView::RowKind& TracksView::rowKind(TrackLayerIndex::Kind kind)
{
    return kind == TrackLayerIndex::Audio ? m_audio : kind == TrackLayerIndex::Objects ? m_objects : m_video;
}

const TracksView::RowKind& TracksView::rowKind(TrackLayerIndex::Kind kind) const
{
    return kind == TrackLayerIndex::Audio ? m_audio : kind == TrackLayerIndex::Objects ? m_objects : m_video;
}

// --- Project and geometry ---

void TracksView::setProject(const engine::QVProjectPtr& project)
{
    clearSelection();
    // Another project's clips never stay: every kind starts over.
    for (RowKind* kind : {&m_video, &m_objects, &m_audio}) {
        kind->layers.clear();
        while (!kind->rows.isEmpty())
            dropRow(*kind, kind->rows.size() - 1);
    }
    m_project = project;
    reloadViews();
    updateTimeLine();
}

void TracksView::setFrontOffset(float offset)
{
    m_frontOffset = offset;
    updateTimeLine();
}

void TracksView::setDuration(double duration)
{
    m_duration = duration;
    updateTimeLine();
}

void TracksView::setOriginTime(float originTime)
{
    m_originTime = originTime;
    updateTimeLine();
}

void TracksView::setPixPerSeconds(double pixPerSeconds)
{
    m_pixPerSeconds = pixPerSeconds;
    updateTimeLine();
}

void TracksView::updateOriginTime(float originTime, double pixPerSeconds)
{
    if (std::abs(originTime - m_originTime) <= kGeometryTolerance &&
        std::abs(pixPerSeconds - m_pixPerSeconds) <= kGeometryTolerance)
        return;
    m_originTime = originTime;
    m_pixPerSeconds = pixPerSeconds;
    updateTimeLine();
}

void TracksView::updateTimeLine()
{
    if (!m_project)
        return;
    m_duration = m_project->duration();
    for (TrackView* row : allRows())
        row->updateTimeLine(m_duration, m_originTime, m_pixPerSeconds);
}

void TracksView::setOperateType(std::int64_t type)
{
    m_operateType = type;
    for (TrackView* row : allRows())
        row->setOperateType(type);
}

void TracksView::setDisableMonitorEvent(bool disable)
{
    m_disableMonitorEvent = disable;
    for (TrackView* row : allRows())
        row->setDisableMonitorEvent(disable);
}

void TracksView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ui->hearBGView->setGeometry(0, 0, int(m_frontOffset), height());
    ui->contentScroll->setGeometry(rect());
    ui->dragPopView->setGeometry(rect());
    updateViews();
}

// --- Rows ---

TrackView* TracksView::makeRow(TrackLayerIndex::Kind kind)
{
    TrackView* row = nullptr;
    switch (kind) {
    case TrackLayerIndex::Video:
        row = VideoTrackView::view();
        break;
    case TrackLayerIndex::Objects:
        row = ObjectsTrackView::view();
        break;
    case TrackLayerIndex::Audio:
        row = AudiosTrackView::view();
        break;
    }
    row->setSources({});
    wireRow(row, kind);
    return row;
}

TrackView* TracksView::videoTrackView()
{
    return makeRow(TrackLayerIndex::Video);
}

TrackView* TracksView::objectTrackView()
{
    return makeRow(TrackLayerIndex::Objects);
}

TrackView* TracksView::audioTrackView()
{
    return makeRow(TrackLayerIndex::Audio);
}

TrackView* TracksView::appendRow(RowKind& kind)
{
    TrackView* row = makeRow(kind.kind);
    row->setParent(ui->contentCV);
    // Numbered at once: a clip it takes in gets its index from it.
    row->setLayerIndex(TrackLayerIndex::index(kind.rows.size(), kind.kind));
    row->setOperateType(m_operateType);
    row->setDisableMonitorEvent(m_disableMonitorEvent);
    row->show();
    kind.rows << row;
    return row;
}

void TracksView::dropRow(RowKind& kind, qsizetype row)
{
    TrackView* view = kind.rows.takeAt(row);
    if (view == m_selectedTrackView)
        clearSelection();
    // Out of the content view now; gone once no call of its own is under way.
    view->setParent(nullptr);
    view->deleteLater();
}

void TracksView::wireRow(TrackView* row, TrackLayerIndex::Kind kind)
{
    const QPointer<TracksView> area = this;
    row->setControlHander([area, kind](TrackView* row, bool on) {
        if (area)
            area->rowSwitched(row, kind, on);
    });
    row->setSelectHander([area, kind](TrackView* row, SourceView* view, float time) {
        if (area)
            area->rowSelected(row, kind, view, time);
    });
    row->setDragHander([area, kind](TrackView* row, SourceView* view, int state) {
        if (area)
            area->rowDragged(row, kind, view, state, false);
    });
    row->setClipHander([area, kind](TrackView* row, SourceView* view, int state) {
        if (area)
            area->rowDragged(row, kind, view, state, true);
    });
    if (kind != TrackLayerIndex::Video) {
        row->setAdjustBlock([area, kind](TrackView* row, SourceView* view) {
            return area ? area->rowNeighbours(row, kind, view) : SourceList{};
        });
    }
}

void TracksView::rowSwitched(TrackView* row, TrackLayerIndex::Kind kind, bool on)
{
    // Every clip of the row and the project's record of a video row's track
    // switch, as one undo step that puts all of them back.
    QVariantList undo;
    if (kind == TrackLayerIndex::Objects) {
        undo = TrackRowSwitch::switchVisibility(row->sources(), on);
    } else {
        const engine::QVTrackItemPtr track =
            kind == TrackLayerIndex::Video && m_project
                ? m_project->trackAtIndex(row->layerIndex() & TrackLayerIndex::kRowMask)
                : nullptr;
        undo = TrackRowSwitch::switchSound(row->sources(), on, track.get());
    }
    row->setEnabled(on);
    if (!undo.isEmpty()) {
        QVUndoManager::defaultManager().changeSourceInfoWithDictArrM(undo);
        if (m_project)
            m_project->save(true);
    }
    if (m_trackOperationHandle) {
        QTimer::singleShot(int(kStartPlayDelay * 1000), this, [this] {
            if (m_trackStartPlayHandle)
                m_trackStartPlayHandle(true);
        });
    }
    if (kind != TrackLayerIndex::Video && !on && row == m_selectedTrackView)
        clearSelection();
}

bool TracksView::isSpareRow(const TrackView* row, TrackLayerIndex::Kind kind) const
{
    const QList<TrackView*>& rows = rowKind(kind).rows;
    return !rows.isEmpty() && rows.last() == row;
}

void TracksView::rowSelected(TrackView* row, TrackLayerIndex::Kind kind, SourceView* view, float time)
{
    if (kind != TrackLayerIndex::Video && (!m_enabled || isSpareRow(row, kind))) {
        row->setSelected(false);
        if (view)
            view->setIsSelected(false);
        return;
    }
    if (m_selectedTrackView && (view || m_selectedTrackView != row))
        m_selectedTrackView->setSelected(false);
    if (m_selectedSourceView && m_selectedSourceView != view)
        m_selectedSourceView->setIsSelected(false);
    m_selectedTrackView = row;
    m_selectedSourceView = view;
    // Reported only while the row shows in the area.
    const QRect shown(row->mapTo(this, QPoint(0, 0)), row->size());
    if (m_selectHander && shown.bottom() >= 0 && shown.top() <= height())
        m_selectHander(this, int(row->layerIndex()), view, time);
}

void TracksView::rowDragged(TrackView* row, TrackLayerIndex::Kind kind, SourceView* view, int state,
                            bool trim)
{
    if (kind != TrackLayerIndex::Video && !m_enabled)
        return;
    if (m_selectedSourceView && m_selectedSourceView != view)
        diselectAllViews();
    if (trim) {
        if (m_clipHander)
            m_clipHander(this, view, state);
        if (state == DragEnded)
            updateVisableRect();
        return;
    }
    processDragView(view, row, state);
    if (m_dragHander)
        m_dragHander(this, view, state);
}

TracksView::SourceList TracksView::rowNeighbours(TrackView* row, TrackLayerIndex::Kind kind,
                                                 SourceView* view) const
{
    SourceList sources;
    if (view->controlType() == SourceView::Middle) {
        if (m_willInTrackView)
            sources << m_willInTrackView->sources();
    } else {
        const QList<TrackView*>& rows = rowKind(kind).rows;
        const qsizetype i = rows.indexOf(row);
        if (i > 0)
            sources << rows[i - 1]->sources();
        if (i >= 0 && i + 1 < rows.size())
            sources << rows[i + 1]->sources();
    }
    if (m_project)
        sources << m_project->assetClips();
    return sources;
}

// --- Rebuilding ---

void TracksView::reloadViews()
{
    reloadForType(TrackLayerIndex::kAllKinds);
}

TracksView::SourceList TracksView::projectSourcesOfKind(TrackLayerIndex::Kind kind) const
{
    SourceList sources;
    if (!m_project)
        return sources;
    if (kind == TrackLayerIndex::Video)
        return m_project->assetClips();
    for (const engine::QVSourcePtr& source : m_project->annotations()) {
        const bool sound = source->sourceType() == engine::QVSource::AudioSource;
        if (sound == (kind == TrackLayerIndex::Audio))
            sources << source;
    }
    return sources;
}

void TracksView::addSourceToLayers(const engine::QVSourcePtr& source, SourceLayers& layers)
{
    const std::int64_t row = TrackLayerIndex::row(source->annotaionLayerIndex());
    if (row < 0)
        return;
    while (layers.size() <= row)
        layers << SourceList{};
    if (!layers[row].contains(source))
        layers[row] << source;
}

void TracksView::reloadForType(std::int64_t rowTypes, std::uint32_t index)
{
    const std::int64_t row = std::int64_t(index) & TrackLayerIndex::kRowMask;
    // Rows made or dropped in a hidden content view come and go without
    // posting an event each (thousands of rows for a far index otherwise
    // stall the editor).
    const bool shown = ui->contentCV->isVisible();
    ui->contentCV->hide();
    for (RowKind* kind : {&m_video, &m_objects, &m_audio}) {
        if (rowTypes & kind->kind)
            rebuildKind(*kind, row);
    }
    ui->contentCV->setVisible(shown);
    updateViews();
    // A drag's ghost left on the area itself.
    for (SourceView* ghost : findChildren<SourceView*>(Qt::FindDirectChildrenOnly))
        ghost->deleteLater();
}

void TracksView::rebuildKind(RowKind& kind, std::int64_t row)
{
    const SourceList sources = projectSourcesOfKind(kind.kind);
    if (row == TrackLayerIndex::kAllRows || row >= kind.layers.size()) {
        // A clip the project let go of, or whose index now names another
        // row, leaves its old layer: one clip, one layer.
        for (qsizetype i = 0; i < kind.layers.size(); ++i) {
            kind.layers[i].removeIf([&](const engine::QVSourcePtr& source) {
                return !sources.contains(source) || TrackLayerIndex::row(source->annotaionLayerIndex()) != i;
            });
        }
        for (const engine::QVSourcePtr& source : sources)
            addSourceToLayers(source, kind.layers);
        const qsizetype target = kind.kind == TrackLayerIndex::Video
                                     ? std::max<qsizetype>(1, kind.layers.size())
                                     : kind.layers.size() + 1;
        while (kind.rows.size() < target)
            appendRow(kind);
        while (kind.rows.size() > target)
            dropRow(kind, kind.rows.size() - 1);
        // A clip's index carries its kind's flag, whatever an older file wrote.
        for (qsizetype i = 0; i < kind.layers.size(); ++i) {
            for (const engine::QVSourcePtr& source : kind.layers[i])
                source->setAnnotaionLayerIndex(TrackLayerIndex::index(i, kind.kind));
        }
        for (qsizetype i = 0; i < target; ++i) {
            kind.rows[i]->setLayerIndex(TrackLayerIndex::index(i, kind.kind));
            kind.rows[i]->setSources(i < kind.layers.size() ? kind.layers[i] : SourceList{});
        }
    } else {
        SourceList& layer = kind.layers[row];
        layer.clear();
        for (const engine::QVSourcePtr& source : sources) {
            if (TrackLayerIndex::row(source->annotaionLayerIndex()) == row)
                layer << source;
        }
        if (row < kind.rows.size())
            kind.rows[row]->setSources(layer);
    }
    dropTrailingEmptyLayers(kind);
}

void TracksView::dropTrailingEmptyLayers(RowKind& kind)
{
    while (!kind.layers.isEmpty() && kind.layers.last().isEmpty()) {
        const qsizetype removed = kind.layers.size() - 1;
        kind.layers.removeLast();
        if (removed < kind.rows.size() && kind.rows.size() > 1)
            dropRow(kind, removed);
    }
}

void TracksView::reloadSource(const engine::QVSourcePtr& source)
{
    if (!source || !m_project)
        return;
    const TrackLayerIndex::Kind kind = TrackLayerIndex::kindOfCode(clipKindCode(source));
    const std::int64_t row = TrackLayerIndex::row(source->annotaionLayerIndex());
    const bool held = kind == TrackLayerIndex::Video ? m_project->assetClips().contains(source)
                                                     : m_project->annotations().contains(source);
    if (!held) {
        removeSource(source);
        return;
    }
    if (row < 0 || row >= rowKind(kind).layers.size())
        reloadForType(kind);
    else
        addSource(source, row);
}

void TracksView::updateSource(const engine::QVSourcePtr& source)
{
    if (!source || !m_project)
        return;
    const TrackLayerIndex::Kind kind = TrackLayerIndex::kindOfCode(clipKindCode(source));
    const bool held = kind == TrackLayerIndex::Video ? m_project->assetClips().contains(source)
                                                     : m_project->annotations().contains(source);
    const std::int64_t row = TrackLayerIndex::row(source->annotaionLayerIndex());
    const QList<TrackView*>& rows = rowKind(kind).rows;
    if (held && row >= 0 && row < rows.size())
        rows[row]->updateSource(source);
}

// --- Layout ---

void TracksView::updateViews()
{
    if (!m_project)
        return;
    const int width = ui->contentScroll->viewport()->width();
    const int content = kVideoRowHeight * int(m_video.rows.size()) +
                        kRowHeight * int(m_audio.rows.size() + m_objects.rows.size());
    // The rows grow upwards from the bottom: the view keeps its distance
    // from the bottom, so a new project shows its video and audio rows.
    QScrollBar* bar = ui->contentScroll->verticalScrollBar();
    const int fromBottom = bar->maximum() - bar->value();
    ui->contentCV->resize(width, std::max(content, ui->contentScroll->viewport()->height()));
    bar->setValue(bar->maximum() - fromBottom);
    double y = 0;
    const auto place = [&](RowKind& kind, qsizetype i) {
        TrackView* row = kind.rows[i];
        setViewFrame(row, QRectF(0, y, width, kind.rowHeight));
        row->setLayerIndex(TrackLayerIndex::index(i, kind.kind));
        y += kind.rowHeight;
    };
    for (qsizetype i = m_audio.rows.size() - 1; i >= 0; --i)
        place(m_audio, i);
    for (qsizetype i = 0; i < m_video.rows.size(); ++i)
        place(m_video, i);
    for (qsizetype i = 0; i < m_objects.rows.size(); ++i)
        place(m_objects, i);
    updateVisableRect();
    updateEmptyLayer();
    // The space above the rows continues the object rows' alternation.
    const std::optional<QColor> colour = HexColors::colorWithHexString(
        m_objects.rows.size() % 2 ? TrackRowSwitch::kEvenRowColor : TrackRowSwitch::kOddRowColor);
    if (layerOf(this).background != colour)
        setLayerBackground(this, colour);
}

void TracksView::updateEmptyLayer()
{
    for (RowKind* kind : {&m_video, &m_objects, &m_audio}) {
        for (qsizetype i = 0; i < kind->rows.size(); ++i)
            kind->rows[i]->setIsEmptyLayer(kind->rows.size() > 1 && i == kind->rows.size() - 1);
    }
}

void TracksView::updateVisableRect()
{
    // The visible part of the content, in its bottom-left terms.
    const QWidget* content = ui->contentCV;
    const QRect visible(-content->pos(), ui->contentScroll->viewport()->size());
    for (TrackView* row : allRows()) {
        const QRect inRow = visible.translated(-row->pos());
        row->setEnableTouchRect(
            QRectF(inRow.x(), row->height() - inRow.y() - inRow.height(), inRow.width(), inRow.height()));
    }
}

// --- Queries ---

bool TracksView::isEnabledForSource(const engine::QVSourcePtr& source) const
{
    if (!source)
        return false;
    const std::int64_t row = TrackLayerIndex::row(source->annotaionLayerIndex());
    return row >= 0 && row < rowKind(TrackLayerIndex::kindOfCode(clipKindCode(source))).rows.size();
}

bool TracksView::isAudioEnabledForSource(const engine::QVSourcePtr& source) const
{
    for (const TrackView* row : allRows()) {
        if (row->sources().contains(source))
            return row->enabled();
    }
    return true;
}

void TracksView::updateAudioSetting()
{
    for (TrackView* row : allRows())
        row->setEnabled(row->enabled());
}

int TracksView::rowOfSource(const engine::QVSourcePtr& source) const
{
    if (!source)
        return -1;
    const QList<TrackView*>& rows = rowKind(rowKindOf(source)).rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i]->sourceViewForSource(source))
            return int(i);
    }
    return -1;
}

// --- Pointer ---

void TracksView::addMonitor()
{
    const QPointer<TracksView> area = this;
    m_monitor = platform::MouseEventMonitor::addLocalMonitor(
        platform::MouseEventKind::LeftDown | platform::MouseEventKind::Moved,
        [area](const platform::MouseEvent& event) { return area && area->monitorEvent(event); });
}

void TracksView::removeMonitor()
{
    m_monitor.reset();
}

bool TracksView::monitorEvent(const platform::MouseEvent& event)
{
    if (!event.widget || event.widget != window() || !m_enabled || m_disableMonitorEvent || !isVisible() ||
        !(m_pixPerSeconds > 0))
        return false;
    const QPoint p = mapFrom(window(), event.windowPos.toPoint());
    const double upward = height() - p.y();
    const float time = TrackRowGeometry::timeAt(m_originTime, p.x() - m_frontOffset, m_pixPerSeconds);
    const bool down = event.kind == platform::MouseEventKind::LeftDown;
    if ((!down || m_operateType != Playing) && m_previewHander) {
        if (upward < 0)
            m_previewHander(this, false, kPointerGone);
        else if (upward <= height())
            m_previewHander(this, true, time);
    }
    // A press on the header column is the row's own, which picks the row.
    if (down && rect().contains(p) && p.x() >= m_frontOffset && m_selectHander)
        m_selectHander(this, 0, nullptr, time);
    return false;
}

void TracksView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_enabled && !m_disableMonitorEvent && m_previewHander)
        m_previewHander(this, false, kPointerGone);
}

// --- Editing ---

void TracksView::clearSelection()
{
    if (m_selectedTrackView)
        m_selectedTrackView->setSelected(false);
    if (m_selectedSourceView)
        m_selectedSourceView->setIsSelected(false);
    m_selectedTrackView = nullptr;
    m_selectedSourceView = nullptr;
}

void TracksView::addSource(const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    switch (rowKindOf(source)) {
    case TrackLayerIndex::Video: {
        const qsizetype tracks = m_project ? m_project->tracks().size() : 0;
        // Without tracks the subtraction wraps, leaving the layer count.
        const qsizetype lastTrack = tracks > 0 ? tracks - 1 : std::numeric_limits<qsizetype>::max();
        addSource(source, std::min(m_video.layers.size(), lastTrack));
        break;
    }
    case TrackLayerIndex::Audio:
        addSource(source, m_audio.layers.size());
        break;
    case TrackLayerIndex::Objects:
        if (clipKindCode(source) != SourceView::OtherKind)
            addSource(source, m_objects.layers.size());
        break;
    }
}

void TracksView::addSource(const engine::QVSourcePtr& source, std::int64_t layerIndex, bool force)
{
    addSource(source, nullptr, layerIndex, force);
}

void TracksView::addSource(const engine::QVSourcePtr& source, SourceView* view, std::int64_t layerIndex,
                           bool force)
{
    clearSelection();
    if (!source || !m_project)
        return;
    const TrackLayerIndex::Kind kindOf = rowKindOf(source);
    RowKind& kind = rowKind(kindOf);
    std::int64_t row = layerIndex & TrackLayerIndex::kRowMask;
    if (kindOf == TrackLayerIndex::Video) {
        // A new main clip goes to the end; one put back exactly (undo) keeps
        // its own start.
        if (!m_project->assetClips().contains(source) &&
            !m_project->addSource(source, force ? source->startTime() : m_project->duration(), row,
                                  kPlacedExactly))
            return;
        for (qsizetype i = 0; i < kind.layers.size(); ++i) {
            if (kind.layers[i].removeAll(source) && i < kind.rows.size())
                kind.rows[i]->removeSource(source);
        }
        if (!force && !kind.layers.isEmpty())
            row = std::min<std::int64_t>(row, kind.layers.size() - 1);
        if (row < kind.layers.size())
            adjustSource(source, kind.layers[row]);
        while (kind.layers.size() <= row)
            kind.layers << SourceList{};
    } else {
        // Put back exactly (`force`: a drop, an undo), it takes its former
        // place among the overlays.
        if (!m_project->annotations().contains(source) &&
            !(force ? ClipEdits::putBack(*m_project, source)
                    : bool(m_project->addSource(source, source->startTime(), source->trackIndex(), kPlacedExactly))))
            return;
        for (qsizetype i = 0; i < kind.layers.size(); ++i) {
            if (i != row && kind.layers[i].removeAll(source) && i < kind.rows.size())
                kind.rows[i]->removeSource(source);
        }
        if (!force)
            row = std::min<std::int64_t>(row, kind.layers.size());
        if (row < kind.layers.size())
            adjustSource(source, kind.layers[row]);
        while (kind.layers.size() <= row) {
            kind.layers << SourceList{};
            appendRow(kind);
        }
    }
    SourceList& layer = kind.layers[row];
    source->setAnnotaionLayerIndex(TrackLayerIndex::index(row, kindOf));
    if (kindOf == TrackLayerIndex::Video)
        source->setTrackIndex(row);
    if (row < kind.rows.size()) {
        TrackView* target = kind.rows[row];
        if (target->sources() != layer)
            target->setSources(layer);
        if (!layer.contains(source))
            layer << source;
        target->setLayerIndex(TrackLayerIndex::index(row, kindOf));
        if (view)
            target->addSourceView(view);
        else
            target->addSource(source);
    } else if (!layer.contains(source)) {
        layer << source;
    }
    updateViews();
    updateTimeLine();
}

void TracksView::addSourceAtPosition(const engine::QVSourcePtr& source, const QPointF& position)
{
    if (!source)
        return;
    const QPoint inContent = ui->contentCV->mapFrom(this, position.toPoint());
    const QList<TrackView*>& rows = rowKind(rowKindOf(source)).rows;
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        if (rows[i]->geometry().contains(inContent)) {
            addSource(source, i);
            return;
        }
    }
    addSource(source);
}

void TracksView::removeSource(const engine::QVSourcePtr& source)
{
    clearSelection();
    if (!source)
        return;
    if (m_project)
        m_project->removeSource(source, kPlacedExactly);
    RowKind& kind = rowKind(rowKindOf(source));
    for (qsizetype i = 0; i < kind.layers.size(); ++i) {
        if (i < kind.rows.size())
            kind.rows[i]->removeSource(source);
        kind.layers[i].removeAll(source);
    }
    dropTrailingEmptyLayers(kind);
    updateViews();
    updateTimeLine();
}

TracksView::SourceList TracksView::takeLayer(std::uint32_t layerIndex)
{
    clearSelection();
    RowKind& kind = rowKind(TrackLayerIndex::kind(layerIndex));
    const qsizetype row = layerIndex & TrackLayerIndex::kRowMask;
    SourceList clips;
    if (row < kind.layers.size()) {
        clips = row < kind.rows.size() ? kind.rows[row]->sources() : kind.layers[row];
        if (m_project) {
            for (const engine::QVSourcePtr& clip : clips)
                m_project->removeSource(clip, kPlacedExactly);
        }
        kind.layers.removeAt(row);
        if (row < kind.rows.size())
            dropRow(kind, row);
        for (qsizetype i = row; i < kind.layers.size(); ++i) {
            for (const engine::QVSourcePtr& clip : kind.layers[i])
                clip->setAnnotaionLayerIndex(clip->annotaionLayerIndex() - 1);
        }
    }
    updateViews();
    updateTimeLine();
    return clips;
}

void TracksView::removeLayerAtIndex(std::uint32_t layerIndex)
{
    const RowKind& kind = rowKind(TrackLayerIndex::kind(layerIndex));
    if ((layerIndex & TrackLayerIndex::kRowMask) >= std::uint32_t(kind.layers.size())) {
        takeLayer(layerIndex);
        return;
    }
    const SourceList clips = takeLayer(layerIndex);
    QVariantList held;
    for (const engine::QVSourcePtr& clip : clips)
        held << QVariant::fromValue(clip);
    QVUndoManager::defaultManager().removeTrackLayer(
        {{kTrackLayerIndexKey, qlonglong(layerIndex)}, {kTrackLayerClipsKey, held}});
}

void TracksView::insertEmptyLayerAtIndex(std::uint32_t layerIndex)
{
    const TrackLayerIndex::Kind kindOf = TrackLayerIndex::kind(layerIndex);
    RowKind& kind = rowKind(kindOf);
    const qsizetype row = layerIndex & TrackLayerIndex::kRowMask;
    if (row < kind.layers.size()) {
        kind.layers.insert(row, SourceList{});
        TrackView* view = makeRow(kindOf);
        view->setParent(ui->contentCV);
        view->setLayerIndex(TrackLayerIndex::index(row, kindOf));
        view->setOperateType(m_operateType);
        view->setDisableMonitorEvent(m_disableMonitorEvent);
        view->show();
        kind.rows.insert(std::min(row, kind.rows.size()), view);
        for (qsizetype i = row + 1; i < kind.layers.size(); ++i) {
            for (const engine::QVSourcePtr& clip : kind.layers[i])
                clip->setAnnotaionLayerIndex(clip->annotaionLayerIndex() + 1);
        }
    }
    updateViews();
    updateTimeLine();
}

void TracksView::removeTrack(TrackView* row)
{
    if (row)
        removeLayerAtIndex(std::uint32_t(row->layerIndex()));
}

void TracksView::insertLayer(const QVariantMap& layer)
{
    const std::uint32_t layerIndex = std::uint32_t(layer.value(kTrackLayerIndexKey).toLongLong());
    insertEmptyLayerAtIndex(layerIndex);
    for (const QVariant& held : layer.value(kTrackLayerClipsKey).toList()) {
        const engine::QVSourcePtr clip = held.value<engine::QVSourcePtr>();
        if (!clip)
            continue;
        const double start = clip->startTime();
        addSource(clip, nullptr, layerIndex, true);
        clip->setStartTime(start);
    }
    reloadForType(TrackLayerIndex::kind(layerIndex));
}

void TracksView::removeLayer(const QVariantMap& layer)
{
    takeLayer(std::uint32_t(layer.value(kTrackLayerIndexKey).toLongLong()));
}

void TracksView::setAdjustUndoOnce(bool on)
{
    s_adjustUndoOnce = on;
}

void TracksView::adjustSource(const engine::QVSourcePtr& source, const SourceList& sources)
{
    const bool undo = s_adjustUndoOnce;
    adjustSource(source, sources, undo);
    s_adjustUndoOnce = false;
}

void TracksView::adjustSource(const engine::QVSourcePtr& n, const SourceList& sources, bool supportUndo)
{
    const std::int32_t code = clipKindCode(n);
    if (code == SourceView::VideoKind || code == SourceView::PhotoKind)
        return;
    const float s = float(n->startTime());
    const float e = float(n->startTime() + n->duration());
    for (const engine::QVSourcePtr& o : SourceList(sources)) {
        const double oStart = o->startTime();
        const double oEnd = o->startTime() + o->duration();
        if (o == n) {
            const bool recorded =
                std::any_of(m_undoUpdateArrM.begin(), m_undoUpdateArrM.end(), [&](const QVariant& r) {
                    return r.toMap().value(UndoClipRecord::kSourceIDKey).toString() == n->sourceID();
                });
            if (supportUndo && !recorded && m_dragView)
                m_undoUpdateArrM << UndoClipRecord::byIdentifier(n, double(m_dragView->originBeginTime()),
                                                                 std::nullopt);
        } else if (oStart < s && s < oEnd && oStart < e && e < oEnd) {
            // The clip lies inside o: o keeps its head and a copy its tail.
            const engine::QVSourcePtr p = o->copy();
            const double trim = o->trimLocation() + (e - oStart);
            const double tail = float(oEnd) - e;
            p->setAnnotaionLayerIndex(o->annotaionLayerIndex());
            p->setTrimLocation(trim);
            p->setStartTime(e);
            p->setDuration(tail);
            if (supportUndo) {
                m_undoUpdateArrM << UndoClipRecord::onRow(p, p->annotaionLayerIndex(),
                                                          UndoClipRecord::kDeleteAction);
                m_undoUpdateArrM << UndoClipRecord::byIdentifier(o, std::nullopt, o->duration());
            }
            o->setDuration(s - oStart);
            addSource(p, p->annotaionLayerIndex());
            p->setTrimLocation(trim);
            p->setStartTime(e);
            p->setDuration(tail);
        } else if (oStart < s && s < oEnd) {
            if (supportUndo)
                m_undoUpdateArrM << UndoClipRecord::byIdentifier(o, std::nullopt, o->duration());
            o->setDuration(s - oStart);
        } else if (oStart < e && e < oEnd) {
            if (supportUndo) {
                // Its media's in-point moves too, and comes back with its times.
                QVariantMap record = UndoClipRecord::byIdentifier(o, oStart, o->duration());
                record.insert(UndoClipRecord::kTrimLocationKey, UndoClipRecord::timeText(o->trimLocation()));
                m_undoUpdateArrM << record;
            }
            o->setTrimLocation(o->trimLocation() + (e - oStart));
            o->setDuration(oEnd - e);
            o->setStartTime(e);
        } else if (s <= oStart && oEnd <= e) {
            if (supportUndo)
                m_undoUpdateArrM << UndoClipRecord::onRow(o, o->annotaionLayerIndex(),
                                                          UndoClipRecord::kAddAction);
            removeSource(o);
        }
    }
}

bool TracksView::splitsAt(const engine::QVSourcePtr& source, double time) const
{
    return isSplittableClip(clipKindCode(source)) && liesWellInside(source, time);
}

bool TracksView::canTrimForTime(double time) const
{
    if (m_selectedSourceView)
        return splitsAt(m_selectedSourceView->source(), time);
    if (!m_project)
        return false;
    const SourceList& clips = m_project->assetClips();
    const SourceList& annotations = m_project->annotations();
    return std::any_of(clips.begin(), clips.end(),
                       [time](const auto& clip) { return liesWellInside(clip, time); }) ||
           std::any_of(annotations.begin(), annotations.end(), [time](const auto& annotation) {
               const std::int32_t code = clipKindCode(annotation);
               return (code == SourceView::MusicKind || code == SourceView::VoiceOverKind) &&
                      liesWellInside(annotation, time);
           });
}

void TracksView::splitSource(const engine::QVSourcePtr& source, double time)
{
    const engine::QVSourcePtr piece = ClipEdits::split(*m_project, source, time, m_undoUpdateArrM);
    if (!piece)
        return;
    // Onto the row of the first piece, exactly where the split left it.
    const double trim = piece->trimLocation();
    const double start = piece->startTime();
    const double tail = piece->duration();
    addSource(piece, ClipEdits::rowIndexOf(*source));
    piece->setTrimLocation(trim);
    piece->setDuration(tail);
    piece->setStartTime(start);
}

void TracksView::trimSourceWithCurrentTime(double time)
{
    m_undoUpdateArrM = {};
    if (!m_project)
        return;
    if (m_selectedSourceView) {
        TrackView* row = m_selectedTrackView;
        const engine::QVSourcePtr source = m_selectedSourceView->source();
        if (splitsAt(source, time)) {
            splitSource(source, time);
            if (!m_undoUpdateArrM.isEmpty())
                QVUndoManager::defaultManager().changeSourceInfoWithDictArrM(m_undoUpdateArrM);
        }
        if (row)
            row->updateViews();
        return;
    }
    bool touchedVideo = false;
    bool touchedAudio = false;
    for (const engine::QVSourcePtr& source : m_project->assetClips() + m_project->annotations()) {
        if (!splitsAt(source, time))
            continue;
        const TrackLayerIndex::Kind kind = TrackLayerIndex::kindOfCode(clipKindCode(source));
        touchedVideo |= kind == TrackLayerIndex::Video;
        touchedAudio |= kind == TrackLayerIndex::Audio;
        splitSource(source, time);
    }
    if (!m_undoUpdateArrM.isEmpty())
        QVUndoManager::defaultManager().changeSourceInfoWithDictArrM(m_undoUpdateArrM);
    for (TrackView* row : touchedVideo ? m_video.rows : QList<TrackView*>{})
        row->updateViews();
    for (TrackView* row : touchedAudio ? m_audio.rows : QList<TrackView*>{})
        row->updateViews();
}

bool TracksView::canDelete() const
{
    if (m_selectedSourceView) {
        if (!m_selectedTrackView || !m_video.rows.contains(m_selectedTrackView.data()))
            return true;
        if (m_video.rows.indexOf(m_selectedTrackView.data()) != 0)
            return true;
        return !m_video.layers.isEmpty() && m_video.layers.first().size() > 1;
    }
    if (!m_selectedTrackView)
        return false;
    const RowKind& kind = rowKind(TrackLayerIndex::kind(m_selectedTrackView->layerIndex()));
    const qsizetype row = m_selectedTrackView->layerIndex() & TrackLayerIndex::kRowMask;
    return kind.rows.size() >= 2 && row < kind.layers.size();
}

// --- Selection ---

void TracksView::diselectAllViewsWithoutRespond()
{
    clearSelection();
}

void TracksView::diselectAllViews()
{
    clearSelection();
    if (m_selectHander)
        m_selectHander(this, 0, nullptr, kPlainSelection);
}

void TracksView::selectLayerWithoutRespond(std::uint32_t layerIndex)
{
    const QList<TrackView*>& rows = (layerIndex & TrackLayerIndex::Audio) ? m_audio.rows : m_video.rows;
    const qsizetype row = layerIndex & TrackLayerIndex::kRowMask;
    if (row < rows.size()) {
        clearSelection();
        m_selectedTrackView = rows[row];
    }
}

void TracksView::selectLayer(std::uint32_t layerIndex)
{
    selectLayerWithoutRespond(layerIndex);
    const QList<TrackView*>& rows = (layerIndex & TrackLayerIndex::Audio) ? m_audio.rows : m_video.rows;
    const qsizetype row = layerIndex & TrackLayerIndex::kRowMask;
    if (row < rows.size() && m_selectHander)
        m_selectHander(this, int(row), nullptr, kPlainSelection);
}

void TracksView::selectSourceWithoutRespond(const engine::QVSourcePtr& source)
{
    clearSelection();
    if (!source)
        return;
    for (TrackView* row : rowKind(rowKindOf(source)).rows) {
        if (row->sources().contains(source)) {
            m_selectedTrackView = row;
            m_selectedSourceView = row->sourceViewForSource(source);
            // The clip picked elsewhere shows as picked on its row too.
            if (m_selectedSourceView)
                m_selectedSourceView->setIsSelected(true);
            return;
        }
    }
}

void TracksView::selectSource(const engine::QVSourcePtr& source)
{
    selectSourceWithoutRespond(source);
    if (m_selectedTrackView && m_selectHander)
        m_selectHander(this, int(m_selectedTrackView->layerIndex()), m_selectedSourceView, kPlainSelection);
}

} // namespace app
