#pragma once

#include "app/editor/timeline/SourceView.h"
#include "engine/model/QVProject.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace app {

// The track area: the project's clips in rows under the ruler, one clip
// view each, with the selection and the operation state the editor drives.
// This build lays the clips out as plain bars, main clips on the first row
// and every other source on the rows below, and reports the pointer moving
// over them; row headers, dragging, trimming and dropping are not here yet.
//
// Main thread only. It holds the project it shows.
class TracksView : public QWidget
{
public:
    // Bits of `operateType`.
    enum OperateBit : std::int64_t { Playing = 1, Zooming = 2, PlayHeadDrag = 4, ClipDrag = 8 };
    // Kinds of rows, as reloadForType takes them.
    enum RowType : std::int64_t { VideoRows = 0x1000, AnnotationRows = 0x2000, AudioRows = 0x4000 };
    // Selection times the select callback passes.
    static constexpr double kPlainSelection = -1;
    static constexpr double kRowSelection = -999;
    // The time the preview callback passes once the pointer left.
    static constexpr double kPointerGone = -1;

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

    // Clips closer than this to an edge are not split there.
    static constexpr double kTrimMargin = 0.1;

    explicit TracksView(QWidget* parent = nullptr);

    const engine::QVProjectPtr& project() const { return m_project; }
    // Shows the project's clips (none for null).
    void setProject(const engine::QVProjectPtr& project);
    bool disableMonitorEvent() const { return m_disableMonitorEvent; }
    void setDisableMonitorEvent(bool disable) { m_disableMonitorEvent = disable; }
    float frontOffset() const { return m_frontOffset; }
    void setFrontOffset(float offset);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time) { m_currentTime = time; }
    // Re-lays the clips out when either value moved by more than 0.001.
    void updateOriginTime(float originTime, double pixPerSeconds);
    std::int64_t operateType() const { return m_operateType; }
    void setOperateType(std::int64_t type) { m_operateType = type; }

    // Adds a clip view for a source the project holds. Main clips have one
    // row; an overlay goes on the first row where it overlaps no other
    // clip, or with `force` exactly on the row of `layer`.
    void addSource(const engine::QVSourcePtr& source);
    void addSource(const engine::QVSourcePtr& source, std::int64_t layer, bool force);
    // The row of the source's clip view (0 the main clips, the overlays'
    // from 1), or -1 without one.
    int rowOfSource(const engine::QVSourcePtr& source) const;
    // Takes the source out of the project (no placement) and its view out
    // of the rows.
    void removeSource(const engine::QVSourcePtr& source);
    void selectSource(const engine::QVSourcePtr& source);
    void selectSourceWithoutRespond(const engine::QVSourcePtr& source);
    void diselectAllViews();
    void diselectAllViewsWithoutRespond();
    SourceView* selectedSourceView() const { return m_selectedSourceView; }
    // The selected row. Rows are not views of their own in this build, so
    // none is ever selected.
    QWidget* selectedTrackView() const { return nullptr; }
    // Whether a split at `time` would cut a clip more than kTrimMargin from
    // its edges: the selected clip when it is a sound, video or photo, else
    // any main clip or sound overlay.
    bool canTrimForTime(double time) const;
    // Splits the clips canTrimForTime names at `time`: the second piece
    // starts there with its media advanced. The split is one undo step.
    void trimSourceWithCurrentTime(double time);
    // Rebuilds from the project the rows of the kinds in `rowTypes`; this
    // build has one layout for all kinds and rebuilds every row.
    void reloadForType(std::int64_t rowTypes);
    // Re-lays the source's clip view out (after its length changed).
    void updateSource(const engine::QVSourcePtr& source);
    // Redraws the source's clip view (after its content changed); a source
    // of the project without one gets one.
    void reloadSource(const engine::QVSourcePtr& source);
    // Rows cannot be switched off or silenced in this build: every source's
    // row shows and sounds.
    bool isEnabledForSource(const engine::QVSourcePtr&) const { return true; }
    bool isAudioEnabledForSource(const engine::QVSourcePtr&) const { return true; }
    // Re-applies the rows' sound switches to their sources.
    void updateAudioSetting() {}
    // Ask the user for files of that kind and insert them; this build has
    // no file panels of its own for the rows yet.
    void insertVideo() {}
    void insertPhoto() {}
    void insertAudio() {}

    void setSelectHander(SelectHander hander) { m_selectHander = std::move(hander); }
    void setPreviewHander(PreviewHander hander) { m_previewHander = std::move(hander); }
    void setDragHander(DragHander hander) { m_dragHander = std::move(hander); }
    const DragHander& dragHander() const { return m_dragHander; }
    void setClipHander(DragHander hander) { m_clipHander = std::move(hander); }
    void setTrackOperationHandle(FlagHandle handle) { m_trackOperationHandle = std::move(handle); }
    void setTrackStartPlayHandle(FlagHandle handle) { m_trackStartPlayHandle = std::move(handle); }
    void setInsertHander(InsertHander hander) { m_insertHander = std::move(hander); }
    void setTrackRefreshHandle(RefreshHandle handle) { m_trackRefreshHandle = std::move(handle); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void rebuildClipViews();
    void layoutClipViews();
    SourceView* viewOf(const engine::QVSourcePtr& source) const;
    SourceView* addClipView(const engine::QVSourcePtr& source);
    int rowOf(const SourceView* view) const;
    int freeOverlayRow(const SourceView* view) const;
    QList<engine::QVSourcePtr> sourcesToTrim(double time) const;
    void select(SourceView* view, bool respond);

    engine::QVProjectPtr m_project;
    QList<SourceView*> m_sourceViews;
    // Overlay rows chosen as clips were added; the others follow their layer.
    QHash<const SourceView*, int> m_rows;
    QPointer<SourceView> m_selectedSourceView;
    bool m_disableMonitorEvent = false;
    float m_frontOffset = 0;
    double m_currentTime = 0;
    float m_originTime = 0;
    double m_pixPerSeconds = 0;
    std::int64_t m_operateType = 0;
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
