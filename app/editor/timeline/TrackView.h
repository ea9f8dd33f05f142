#pragma once

#include "app/editor/timeline/ClipSnapping.h"
#include "app/editor/timeline/SourceView.h"
#include "engine/model/QVSource.h"
#include "platform/ui/MouseEventMonitor.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QPushButton;

namespace Ui {
class TrackView;
}

namespace app {

// One row of the track area: a header column `frontOffset` wide with the
// row's switch, and to its right the clip views of the row's `sources`,
// laid out by the timeline geometry (x 0 of the content view is project
// time 0). It makes, keeps and removes the clip views, one list per clip
// kind code, passes their clicks, body drags and edge drags on through its
// handlers, and answers presses on its empty content and its header.
//
// The row never adds sources to the project or removes them; it writes a
// source's `annotaionLayerIndex` when it takes the source in. Rectangles in
// its interface are in the row's own terms, bottom-left origin. The kinds
// (VideoTrackView, AudiosTrackView, ObjectsTrackView) narrow what it holds
// and what its switch does.
//
// Main thread only; owned by its Qt parent.
class TrackView : public QWidget
{
public:
    using ControlHander = std::function<void(TrackView* row, bool enabled)>;
    using SelectHander = std::function<void(TrackView* row, SourceView* sourceView, float time)>;
    using DragHander = std::function<void(TrackView* row, SourceView* sourceView, int state)>;
    using AdjustBlock = std::function<QList<engine::QVSourcePtr>(TrackView* row, SourceView* sourceView)>;

    // The time a press on the header reports: none.
    static constexpr float kHeaderPressTime = -999;
    // No clip ends later than this (100 hours).
    static constexpr double kLatestEnd = 360000;
    static constexpr float kDefaultFrontOffset = 76;
    // The header column's colour, on every row and behind them.
    static inline const char* const kHeaderColor = "#36353D";
    static constexpr double kHeaderAlpha = 0.85;
    static constexpr int kKindCount = 8;

    // What a kind of row holds, how it looks and what its switch does; the
    // plain row holds every clip and its switch only dims it.
    struct RowKind
    {
        enum Switch { NoSwitch, SoundSwitch, VisibilitySwitch };
        QList<std::int32_t> codes;
        bool alternatesBackground = false;
        Switch switchAction = NoSwitch;
        const char* onImage = nullptr;
        const char* offImage = nullptr;
        const char* onToolTip = nullptr;
        const char* offToolTip = nullptr;
        bool canSelectLayer = true;
    };

    static TrackView* view(QWidget* parent = nullptr);
    explicit TrackView(QWidget* parent = nullptr);
    TrackView(const RowKind& kind, QWidget* parent);
    ~TrackView() override;

    // --- Timeline terms: each stores, then updateTimeLine ---
    float frontOffset() const { return m_frontOffset; }
    void setFrontOffset(float offset);
    double duration() const { return m_duration; }
    void setDuration(double duration);
    float originTime() const { return m_originTime; }
    void setOriginTime(float originTime);
    double pixPerSeconds() const { return m_pixPerSeconds; }
    void setPixPerSeconds(double pixPerSeconds);
    void updateOriginTime(float originTime, double pixPerSeconds);
    // All three at once, laid out once.
    void updateTimeLine(double duration, float originTime, double pixPerSeconds);

    // --- Sources and clip views ---
    const QList<engine::QVSourcePtr>& sources() const { return m_sources; }
    // Setting, adding and removing clips leave the switch showing what the
    // clips hold (TrackRowSwitch); a clip keeps its own flag.
    void setSources(const QList<engine::QVSourcePtr>& sources);
    void addSource(const engine::QVSourcePtr& source);
    void addSourceView(SourceView* sourceView);
    void removeSource(const engine::QVSourcePtr& source);
    void removeSourceView(SourceView* sourceView);
    // Lays out exactly the clip views of this source (no minimum width).
    void updateSource(const engine::QVSourcePtr& source);
    void reloadViews();
    SourceView* createSourceViewForSource(const engine::QVSourcePtr& source, bool force = false);
    // The kind list of the source's kind code; null for code 0 or above 8.
    const QList<SourceView*>* sourceViewsForSource(const engine::QVSourcePtr& source) const;
    // The kind list of a code 1 to 8.
    const QList<SourceView*>& sourceViewsOfKind(std::int32_t code) const { return m_kindViews[code - 1]; }
    SourceView* sourceViewForSource(const engine::QVSourcePtr& source) const;
    // Every clip view in the content view, in subview order.
    QList<SourceView*> clipViews() const;
    void updateHanderForSourceView(SourceView* sourceView);

    // --- What the kinds narrow ---
    bool supportSourceView(const SourceView* sourceView) const;
    bool previewForSourceView(const SourceView* sourceView) const { return supportSourceView(sourceView); }
    bool canSelectLayer() const { return m_kind.canSelectLayer; }

    // --- Row state ---
    std::int64_t layerIndex() const { return m_layerIndex; }
    // Also gives the row its background.
    void setLayerIndex(std::int64_t index);
    bool enabled() const { return m_enabled; }
    // Also applies the switch to every clip of the row.
    void setEnabled(bool enabled);
    // The switch shows what the clips hold; the clips stay as they are.
    void followClips();
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool isEmptyLayer() const { return m_isEmptyLayer; }
    void setIsEmptyLayer(bool empty);
    std::int64_t operateType() const { return m_operateType; }
    void setOperateType(std::int64_t type);
    bool disableMonitorEvent() const { return m_disableMonitorEvent; }
    void setDisableMonitorEvent(bool disable);
    QRectF enableTouchRect() const { return m_enableTouchRect; }
    void setEnableTouchRect(const QRectF& rect);
    SourceView* selectedSourceView() const { return m_selectedSourceView; }
    void setSelectedSourceView(SourceView* sourceView) { m_selectedSourceView = sourceView; }
    SourceView* dragSV() const { return m_dragSV; }
    SourceView* previewSV() const { return m_previewSV; }
    void setPreviewSV(SourceView* sourceView);
    // The switch's action: asks the control handler to switch the row the
    // other way (it switches the clips and the row); without one the row
    // switches itself.
    void controlAction();

    // --- Layout ---
    void updateTimeLine();
    void updateViews();
    // The drop preview and the snapping of a moved or trimmed clip.
    virtual void processPreviewViews();
    void adjustView(SourceView* sourceView);

    void setControlHander(ControlHander hander) { m_controlHander = std::move(hander); }
    void setSelectHander(SelectHander hander) { m_selectHander = std::move(hander); }
    void setDragHander(DragHander hander) { m_dragHander = std::move(hander); }
    void setClipHander(DragHander hander) { m_clipHander = std::move(hander); }
    void setAdjustBlock(AdjustBlock block) { m_adjustBlock = std::move(block); }
    const AdjustBlock& adjustBlock() const { return m_adjustBlock; }

    void addMonitor();
    void removeMonitor();
    // Hands a left-button event to the clip views it concerns.
    void pointerForClips(const platform::MouseEvent& event);

    // Snapping a dragged or trimmed clip, and the second pieces of the drop preview.
    void adjustDragView(SourceView* sourceView);
    void adjusClipSourceView(SourceView* sourceView);
    void adjustClipMediaView(SourceView* sourceView);
    // A clip the dragged clip lies within shows its tail as a second piece:
    // a view of a copy of the clip, in no kind list and never in the project.
    struct RelatedPiece
    {
        engine::QVSourcePtr source;
        QPointer<SourceView> view;
    };
    using RelatedPieces = QHash<const engine::QVSource*, RelatedPiece>;
    const RelatedPieces& relateSourceInfo() const { return m_relateSourceInfo; }

    // The parts of the row, for its kinds and for whoever shows it.
    QWidget* headerView() const;
    QPushButton* controlBtn() const;
    QWidget* layerCV() const;
    QWidget* layerView() const;
    QWidget* maskView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void awakeFromNib();
    void updateSwitchLook();
    // The switch's state and look, the clips untouched.
    void showEnabled(bool enabled);
    // What the switch does to one clip (`fromSwitch`: the whole row is being
    // switched, not a clip added).
    void applySwitchToSource(const engine::QVSourcePtr& source, bool fromSwitch);
    // The row's selected clip while a tool on the canvas draws it itself
    // (a text being typed, a drawing area chosen); none otherwise.
    engine::QVSourcePtr clipDrawnByTool() const;
    // A clip came onto the row.
    void tookIn(const engine::QVSourcePtr& source);
    void reloadForViews(QList<SourceView*>& views, const QList<engine::QVSourcePtr>& datas);
    QList<SourceView*>* kindList(const engine::QVSourcePtr& source);
    void layOutClipView(SourceView* sourceView, const QRectF& clipTouchRect, float minWidth);
    QRectF clipTouchRect() const;
    // Takes the row's visible part, clamped to the row, and hands each of
    // `views` its share.
    void clampTouchRect(const QRectF& rect, const QList<SourceView*>& views);
    // The rectangle, given in the row's bottom-left terms, in the view's Qt terms.
    QRectF touchRectIn(const QRectF& rowRect, const QWidget* view) const;
    bool monitorPress(const platform::MouseEvent& event);

    // Snapping and the drop preview.
    void adjustClipEdge(SourceView* sourceView, bool media);
    QList<ClipSnapping::Span> rowSpans(const SourceView* sourceView) const;
    QList<ClipSnapping::Span> outsideSpans(SourceView* sourceView, bool withOwnSource);
    // The x of a project time of this row, in `view`'s terms.
    double positionOf(double time, const QWidget* view) const;
    SourceView* relatedPieceView(const engine::QVSourcePtr& source);
    void dropRelatedPiece(const engine::QVSource* source);
    void dropRelatedPieces();

    const RowKind m_kind;
    std::unique_ptr<Ui::TrackView> ui;
    QList<engine::QVSourcePtr> m_sources;
    std::array<QList<SourceView*>, kKindCount> m_kindViews;
    std::int64_t m_layerIndex = 0;
    float m_frontOffset = 0;
    float m_originTime = 0;
    double m_pixPerSeconds = 0;
    double m_duration = 0;
    bool m_enabled = false;
    bool m_selected = false;
    bool m_isEmptyLayer = false;
    std::int64_t m_operateType = 0;
    bool m_disableMonitorEvent = false;
    QRectF m_enableTouchRect;
    QPointer<SourceView> m_selectedSourceView;
    QPointer<SourceView> m_dragSV;
    QPointer<SourceView> m_previewSV;
    ControlHander m_controlHander;
    SelectHander m_selectHander;
    DragHander m_dragHander;
    DragHander m_clipHander;
    AdjustBlock m_adjustBlock;
    platform::MouseMonitorToken m_monitor;
    // One monitor for every clip of the row.
    platform::MouseMonitorToken m_clipMonitor;

    // The drop preview's second pieces.
    RelatedPieces m_relateSourceInfo;
};

} // namespace app
