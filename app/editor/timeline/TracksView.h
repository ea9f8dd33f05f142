#pragma once

#include "app/editor/timeline/MediaFileKinds.h"
#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/TrackLayerIndex.h"
#include "app/editor/timeline/TrackView.h"
#include "engine/model/QVProject.h"
#include "platform/ui/MouseEventMonitor.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QMenu;
class QAction;
class QMimeData;

namespace Ui {
class TracksView;
}

namespace app {

// The track area: the lower half of the editor's timeline, a vertically
// scrolling stack of rows (TrackView) that show the current project's clips
// as clip views. There are three kinds of row: video rows (the project's
// main clips), annotation-object rows (texts, shapes, drawings) and audio
// rows. For each kind it keeps the list of its rows and beside it a list of
// layers; layer i is the list of clips shown on row i of that kind, always
// equal to that row's `sources`. Video rows number max(1, layers); object
// and audio rows one more than their layers, the last being the spare row
// where a clip is dropped to open a new layer.
//
// A clip's `annotaionLayerIndex` names its row (TrackLayerIndex). Building
// the rows files each clip of the project into the layer its index names;
// the editing operations put clips on rows, take them off, split them and
// make room for them, and hand what restores each edit to the editor's
// undo manager: clip records (UndoClipRecord) as one step per edit, and a
// whole removed row as a "TrackLayer" step that this view applies itself
// (insertLayer, removeLayer). The editor pushes the timeline geometry, the
// play-head time and the busy flags; the area reports through its handlers.
//
// Rows are laid out from the bottom: audio rows (spare first), then video
// rows, then object rows on top. Main thread only; it holds the project it
// shows.
class TracksView : public QWidget
{
public:
    // Bits of `operateType`.
    enum OperateBit : std::int64_t { Playing = 1, Zooming = 2, PlayHeadDrag = 4, ClipDrag = 8 };
    // Kinds of rows, as reloadForType takes them.
    enum RowType : std::int64_t {
        VideoRows = TrackLayerIndex::Video,
        AnnotationRows = TrackLayerIndex::Objects,
        AudioRows = TrackLayerIndex::Audio,
    };
    // Selection times the select callback passes.
    static constexpr double kPlainSelection = -1;
    static constexpr double kRowSelection = TrackView::kHeaderPressTime;
    // The time the preview callback passes once the pointer left.
    static constexpr double kPointerGone = -1;
    // Clips closer than this to an edge are not split there.
    static constexpr double kTrimMargin = 0.1;
    static constexpr float kDefaultFrontOffset = 76;
    static constexpr int kVideoRowHeight = 64;
    static constexpr int kRowHeight = 40;
    // A row's switch restarts playback this much later.
    static constexpr double kStartPlayDelay = 0.3;
    // Geometry changes below this are not pushed to the rows.
    static constexpr double kGeometryTolerance = 0.001;

    // The data of a "TrackLayer" undo step: the layer index with its kind
    // flag, and the clips the row held.
    static inline const QString kTrackLayerIndexKey = QStringLiteral("index");
    static inline const QString kTrackLayerClipsKey = QStringLiteral("clips");

    using SourceList = QList<engine::QVSourcePtr>;
    using SourceLayers = QList<SourceList>;

    // (area, row, clip view or none, time)
    using SelectHander = std::function<void(TracksView* view, int row, SourceView* sourceView, double time)>;
    // (area, pointer inside, time; -1 once the pointer left)
    using PreviewHander = std::function<void(TracksView* view, bool inside, double time)>;
    // Phases of a clip drag.
    enum DragPhase { DragBegan = 1, Dragged = 2, DragEnded = 3 };
    // (area, clip view, phase 1 start / 2 move / 3 end)
    using DragHander = std::function<void(TracksView* view, SourceView* sourceView, int phase)>;
    using FlagHandle = std::function<void(bool flag)>;
    using InsertHander = std::function<void(TracksView* view, int value)>;
    using RefreshHandle = std::function<void()>;

    explicit TracksView(QWidget* parent = nullptr);
    ~TracksView() override;

    // --- Project and geometry ---

    const engine::QVProjectPtr& project() const { return m_project; }
    // Shows the project's clips (none for null), starting from empty rows.
    void setProject(const engine::QVProjectPtr& project);
    float frontOffset() const { return m_frontOffset; }
    void setFrontOffset(float offset);
    double duration() const { return m_duration; }
    void setDuration(double duration);
    float originTime() const { return m_originTime; }
    void setOriginTime(float originTime);
    double pixPerSeconds() const { return m_pixPerSeconds; }
    void setPixPerSeconds(double pixPerSeconds);
    // Pushes the geometry to the rows when either value moved by more than
    // kGeometryTolerance.
    void updateOriginTime(float originTime, double pixPerSeconds);
    // Pushes the project's duration and the geometry to every row.
    void updateTimeLine();
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time) { m_currentTime = time; }
    std::int64_t operateType() const { return m_operateType; }
    // Passed on to every row.
    void setOperateType(std::int64_t type);
    // Off: the pointer monitor idles, and audio and object rows ignore
    // selection, drags and trims; the widget takes no input either (the
    // editor turns it off while it previews).
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled)
    {
        m_enabled = enabled;
        QWidget::setEnabled(enabled);
    }
    bool disableMonitorEvent() const { return m_disableMonitorEvent; }
    // Passed on to every row.
    void setDisableMonitorEvent(bool disable);
    void addMonitor();
    void removeMonitor();

    // --- Rows and layers ---

    const QList<TrackView*>& v_trackViews() const { return m_video.rows; }
    const QList<TrackView*>& o_trackViews() const { return m_objects.rows; }
    const QList<TrackView*>& a_trackViews() const { return m_audio.rows; }
    const SourceLayers& vSourceLayers() const { return m_video.layers; }
    const SourceLayers& oSourceLayers() const { return m_objects.layers; }
    const SourceLayers& aSourceLayers() const { return m_audio.layers; }
    const QList<TrackView*>& trackViewsOfKind(TrackLayerIndex::Kind kind) const { return rowKind(kind).rows; }
    const SourceLayers& sourceLayersOfKind(TrackLayerIndex::Kind kind) const { return rowKind(kind).layers; }
    // New rows wired to this area (not yet shown in it).
    TrackView* videoTrackView();
    TrackView* objectTrackView();
    TrackView* audioTrackView();

    void reloadViews();
    // Rebuilds from the project the rows of the kinds flagged in
    // `rowTypes`: all rows, or only row `index` when it names an existing
    // layer. A rebuild files every clip into the layer its index names and
    // lets go of clips the project no longer holds.
    void reloadForType(std::int64_t rowTypes, std::uint32_t index = TrackLayerIndex::kAllRows);
    // Files the clip into `layers` by its index (empty layers fill the gap);
    // a negative index files it nowhere.
    static void addSourceToLayers(const engine::QVSourcePtr& source, SourceLayers& layers);
    // Files one clip again where the project now has it.
    void reloadSource(const engine::QVSourcePtr& source);
    // Re-lays out the source's clip view (after its length changed).
    void updateSource(const engine::QVSourcePtr& source);
    void updateViews();
    void updateEmptyLayer();
    // Hands every row its visible part.
    void updateVisableRect();
    bool isEnabledForSource(const engine::QVSourcePtr& source) const;
    bool isAudioEnabledForSource(const engine::QVSourcePtr& source) const;
    // Every row applies its switch to its clips again.
    void updateAudioSetting();
    // The row number of the row that shows the source, or -1.
    int rowOfSource(const engine::QVSourcePtr& source) const;

    // --- Editing ---

    // Puts a new clip on a row of its kind: video clips on the main row,
    // others on a new row after their kind's rows.
    void addSource(const engine::QVSourcePtr& source);
    // Puts the clip on row `layerIndex` of its kind (with `force` exactly
    // there, else at most one past the last), moving `view` there when given;
    // a clip the project lacks joins it first.
    void addSource(const engine::QVSourcePtr& source, std::int64_t layerIndex, bool force = false);
    void addSource(const engine::QVSourcePtr& source, SourceView* view, std::int64_t layerIndex,
                   bool force = false);
    // Puts the clip on the row under a point of the area (Qt terms).
    void addSourceAtPosition(const engine::QVSourcePtr& source, const QPointF& position);
    // Takes the clip out of the project and off every row of its kind.
    void removeSource(const engine::QVSourcePtr& source);
    // Removes a row with its clips (out of the project) as one undo step.
    void removeLayerAtIndex(std::uint32_t layerIndex);
    void insertEmptyLayerAtIndex(std::uint32_t layerIndex);
    void removeTrack(TrackView* row);
    // The two halves of a "TrackLayer" undo step, as the editor applies it.
    void insertLayer(const QVariantMap& layer);
    void removeLayer(const QVariantMap& layer);
    // Makes room on an object or audio row for `source` among `sources`:
    // cuts, trims or removes the clips it covers; with `supportUndo` the
    // changes are collected in undoUpdateArrM.
    void adjustSource(const engine::QVSourcePtr& source, const SourceList& sources, bool supportUndo);
    // The same, collecting for undo when the one-shot switch is on.
    void adjustSource(const engine::QVSourcePtr& source, const SourceList& sources);
    // Turns on collecting for the next two-argument adjustSource only.
    static void setAdjustUndoOnce(bool on);
    const QVariantList& undoUpdateArrM() const { return m_undoUpdateArrM; }
    // Splits the selected clip at `time`, or with none every sound, video
    // and photo clip under it, as one undo step.
    void trimSourceWithCurrentTime(double time);
    bool canTrimForTime(double time) const;
    bool canDelete() const;
    bool canDeleteTrackView(TrackView*, const engine::QVSourcePtr&) const { return false; }

    // --- Selection ---

    TrackView* selectedTrackView() const { return m_selectedTrackView; }
    SourceView* selectedSourceView() const { return m_selectedSourceView; }
    void selectLayer(std::uint32_t layerIndex);
    void selectLayerWithoutRespond(std::uint32_t layerIndex);
    void selectSource(const engine::QVSourcePtr& source);
    void selectSourceWithoutRespond(const engine::QVSourcePtr& source);
    void diselectAllViews();
    void diselectAllViewsWithoutRespond();

    // --- Moving clips between rows, inserting and dropping media ---

    SourceView* dragView() const { return m_dragView; }
    TrackView* dragTrackView() const { return m_dragTrackView; }
    TrackView* willInTrackView() const { return m_willInTrackView; }
    // One step of a clip's body drag that its row reports (DragPhase):
    // the ghost follows over the rows, the row it would land on shows the
    // drop, and the end commits the move as one undo step.
    void processDragView(SourceView* sourceView, TrackView* trackView, int dragType);
    // Files dropped on the area are taken only between these two.
    void registerConvertVideoForDraggedTypes();
    void cancelRegisterDraggedTypes();
    // Ask the user for files of that kind and insert them as one undo step;
    // the video and photo panels open a moment later.
    void insertVideo();
    void insertPhoto();
    void insertAudio();

    void setSelectHander(SelectHander hander) { m_selectHander = std::move(hander); }
    void setPreviewHander(PreviewHander hander) { m_previewHander = std::move(hander); }
    void setDragHander(DragHander hander) { m_dragHander = std::move(hander); }
    const DragHander& dragHander() const { return m_dragHander; }
    void setClipHander(DragHander hander) { m_clipHander = std::move(hander); }
    void setTrackOperationHandle(FlagHandle handle) { m_trackOperationHandle = std::move(handle); }
    void setTrackStartPlayHandle(FlagHandle handle) { m_trackStartPlayHandle = std::move(handle); }
    void setInsertHander(InsertHander hander) { m_insertHander = std::move(hander); }
    void setTrackRefreshHandle(RefreshHandle handle) { m_trackRefreshHandle = std::move(handle); }

    QWidget* contentCV() const;

    // Inserting and dropping media files.
    static constexpr double kInsertPanelDelay = 0.1;
    // The translucent cover that shows while a drag over the area would be taken.
    QWidget* dragPopView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The pointer gone from the rows (to any side) ends the hover preview.
    void leaveEvent(QEvent* event) override;

    // Files dragged onto the area.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // One kind of row: its rows, its layers, its flag and row height.
    struct RowKind
    {
        TrackLayerIndex::Kind kind;
        int rowHeight;
        QList<TrackView*> rows;
        SourceLayers layers;
    };

    QList<TrackView*> allRows() const;
    RowKind& rowKind(TrackLayerIndex::Kind kind);
    const RowKind& rowKind(TrackLayerIndex::Kind kind) const;
    // The clips of the project that rows of this kind show.
    SourceList projectSourcesOfKind(TrackLayerIndex::Kind kind) const;
    TrackView* makeRow(TrackLayerIndex::Kind kind);
    // A new row of the kind shown after its last, numbered as such.
    TrackView* appendRow(RowKind& kind);
    void dropRow(RowKind& kind, qsizetype row);
    void rebuildKind(RowKind& kind, std::int64_t row);
    void dropTrailingEmptyLayers(RowKind& kind);
    void wireRow(TrackView* row, TrackLayerIndex::Kind kind);
    void rowSwitched(TrackView* row, TrackLayerIndex::Kind kind, bool on);
    void rowSelected(TrackView* row, TrackLayerIndex::Kind kind, SourceView* view, float time);
    void rowDragged(TrackView* row, TrackLayerIndex::Kind kind, SourceView* view, int state, bool trim);
    SourceList rowNeighbours(TrackView* row, TrackLayerIndex::Kind kind, SourceView* view) const;
    bool isSpareRow(const TrackView* row, TrackLayerIndex::Kind kind) const;
    // Takes row `layerIndex` with its clips out; answers the clips.
    SourceList takeLayer(std::uint32_t layerIndex);
    bool splitsAt(const engine::QVSourcePtr& source, double time) const;
    void splitSource(const engine::QVSourcePtr& source, double time);
    bool monitorEvent(const platform::MouseEvent& event);
    void clearSelection();

    // Inserting and dropping media files.
    void runInsertPanel(MediaFileKinds::Kind kind);
    // Shows or hides the cover for the drag's data; answers whether it is taken.
    bool acceptsDrag(const QMimeData* data);
    // The time under x of the area for dropped sound: never before 0.
    float dropTime(double x) const;
    // Moving a clip between rows: the ghost, the landing row, the drop.
    void liftGhost(SourceView* sourceView);
    void followGhost(SourceView* sourceView);
    void dropGhost(SourceView* sourceView);
    TrackView* rowAtHeight(double y) const;
    TrackView* nearestRowOfKind(const engine::QVSourcePtr& source, double y) const;
    TrackView* previewTrackView() const;
    void endDropPreview();
    void commitDrop(SourceView* sourceView);
    void commitVideoDrop(SourceView* sourceView, TrackView* from, TrackView* target);
    void commitRowDrop(SourceView* sourceView, TrackView* from, TrackView* target);
    void moveClip(const engine::QVSourcePtr& clip, double startTime);
    // The main row keeps its clips end to end: once an edge trim of one of
    // them ends, the gap it opened closes, and the trim's undo step takes
    // the clips that moved along.
    void closeMainRowAfterTrim(SourceView* sourceView);

    std::unique_ptr<Ui::TracksView> ui;
    engine::QVProjectPtr m_project;
    RowKind m_video{TrackLayerIndex::Video, kVideoRowHeight, {}, {}};
    RowKind m_objects{TrackLayerIndex::Objects, kRowHeight, {}, {}};
    RowKind m_audio{TrackLayerIndex::Audio, kRowHeight, {}, {}};
    float m_frontOffset = 0;
    float m_originTime = 0;
    double m_pixPerSeconds = 0;
    double m_duration = 0;
    double m_currentTime = 0;
    std::int64_t m_operateType = 0;
    bool m_enabled = true;
    bool m_disableMonitorEvent = false;
    QPointer<TrackView> m_selectedTrackView;
    QPointer<SourceView> m_selectedSourceView;
    QPointer<SourceView> m_dragView;
    QPointer<TrackView> m_dragTrackView;
    QPointer<TrackView> m_willInTrackView;
    QVariantList m_undoUpdateArrM;
    // The main-row clip an edge trim holds, with its times at the press.
    struct TrimmedClip
    {
        QPointer<SourceView> view;
        double startTime = 0;
        double endTime = 0;
    };
    TrimmedClip m_trimmed;
    QMenu* m_operateMenu = nullptr;
    platform::MouseMonitorToken m_monitor;
    SelectHander m_selectHander;
    PreviewHander m_previewHander;
    DragHander m_dragHander;
    DragHander m_clipHander;
    FlagHandle m_trackOperationHandle;
    FlagHandle m_trackStartPlayHandle;
    InsertHander m_insertHander;
    RefreshHandle m_trackRefreshHandle;
};

} // namespace app
