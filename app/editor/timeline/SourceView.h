#pragma once

#include "engine/model/QVSource.h"
#include "platform/ui/MouseEventMonitor.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace Ui {
class SourceView;
}

namespace app {

class ClipBorder;

// One clip on a track row: the base of the clip view kinds. It decides which
// kind of view a source gets, and does what every kind shares: the hover
// state with its time label and speed badge, the resize cursors on the two
// edges, and the press, drag and release by which a clip is selected, moved
// through a preview copy or trimmed at either edge (a trim that changed the
// clip files its timing from before the press with the undo manager, once
// the gesture ends, so the whole gesture is one step). An edge trim changes the
// source's start and duration itself; snapping and moving the clip to its
// final place belong to the row and the track area, which hear of the
// gestures through the three handlers.
//
// Geometry is Qt's (y down) in the row's content view, where x is
// `startTime` × `pixPerSeconds`; the exact frame is kept apart from the
// whole-pixel widget geometry, so that repeated trim steps do not drift.
//
// The pointer is watched through a local monitor of left-button events
// (always handed on) and through enter and leave for hover; a view on a row
// has no monitor of its own: the row watches for all its clips and hands
// each event to the views it concerns. Everything a view starts (monitor,
// delayed refresh) ends with it.
//
// Main thread only; owned by its Qt parent. The kinds are made through
// viewForSource; a plain SourceView draws a clip in the video kind's look.
class SourceView : public QWidget
{
    Q_OBJECT

public:
    // Clip kinds, as `sourceTypeWithSource` answers them; the row kinds and
    // the class table are indexed by them.
    enum Kind : std::int32_t {
        OtherKind = 0,
        TextKind = 1,
        ShapeKind = 2,
        DrawingKind = 3,
        MusicKind = 4,
        VoiceOverKind = 5,
        StickerKind = 6,
        VideoKind = 7,
        PhotoKind = 8,
    };
    static constexpr std::int32_t kKindCount = 8;
    // What a press holds: an edge or the middle.
    enum ControlType : std::int32_t { LeftEdge = 0, RightEdge = 1, Middle = 2 };
    // States of the drag and clip handlers.
    enum DragState : int { DragBegan = 1, DragMoved = 2, DragEnded = 3 };

    // How a kind looks: its colour fills the box at `backgroundAlpha` and
    // draws the border; a selected view has the selection colour's border,
    // `selectedBorderWidth` wide.
    struct Look
    {
        QColor color;
        qreal backgroundAlpha = 0.3;
        qreal selectedBorderWidth = 2;
    };

    // (clip view, project time under the pointer)
    using SelectHander = std::function<void(SourceView* view, float time)>;
    // (clip view, state)
    using DragHander = std::function<void(SourceView* view, int state)>;

    // How wide an edge grab is, in points.
    static constexpr float kEdgeWidth = 10;
    // The shortest clip an edge trim leaves, in seconds.
    static constexpr float kShortestTrim = 0.5f;
    // A drag that moved the clip less than this counts as a click.
    static constexpr double kClickTolerance = 0.1;
    // The selection colour of every kind.
    static inline const char* const kSelectionColor = "#3B9AFC";

    // The kind code of a source (OtherKind: it gets no clip view).
    static std::int32_t sourceTypeWithSource(const engine::QVSourcePtr& source);
    // A new clip view of the source's kind, or none for OtherKind or a
    // missing source.
    static std::unique_ptr<SourceView> viewForSource(const engine::QVSourcePtr& source);

    // What a press at x on a clip view of width `width` grabs: an edge
    // within kEdgeWidth of it, else the middle. On a clip too narrow to tell
    // the edges apart the nearer one is grabbed, unless it lies within a
    // second of its media's end, which passes the grab to the other edge.
    static std::int32_t controlTypeForPress(float x, float width, const engine::QVSource& source);

    explicit SourceView(engine::QVSourcePtr source, QWidget* parent = nullptr);
    ~SourceView() override;

    const engine::QVSourcePtr& source() const { return m_source; }
    // Kinds refresh their labels and pictures from the new source.
    virtual void setSource(const engine::QVSourcePtr& source);
    // The source's row number plus its kind flag.
    std::uint32_t layerIndex() const;

    // The row's switch (audible or visible); QWidget's own enabled state
    // stays on so that hover keeps working on a switched-off row.
    bool isClipEnabled() const { return m_clipEnabled; }
    void setClipEnabled(bool enabled) { m_clipEnabled = enabled; }
    bool isSelected() const { return m_isSelected; }
    virtual void setIsSelected(bool selected);
    // The track area's busy flags: 0 idle.
    std::int64_t operateType() const { return m_operateType; }
    virtual void setOperateType(std::int64_t type) { m_operateType = type; }
    bool isEnter() const { return m_isEnter; }
    void setIsEnter(bool enter);
    bool isDraging() const { return m_isDraging; }
    void setIsDraging(bool draging);
    bool canResponserEvent() const { return m_canResponserEvent; }
    bool disableMonitorEvent() const { return m_disableMonitorEvent; }
    void setDisableMonitorEvent(bool disable) { m_disableMonitorEvent = disable; }
    // Set by the row while it shows a drop preview over its clips.
    bool isPreview() const { return m_isPreview; }
    void setIsPreview(bool preview) { m_isPreview = preview; }

    std::int32_t controlType() const { return m_controlType; }
    void setControlType(std::int32_t type) { m_controlType = type; }
    QPointF controlPoint() const { return m_controlPoint; }
    void setControlPoint(const QPointF& point) { m_controlPoint = point; }
    // (width − press x, press y): the grab offset from the right edge.
    QPointF controlTailPoint() const { return m_controlTailPoint; }
    void setControlTailPoint(const QPointF& point) { m_controlTailPoint = point; }

    // The source's times at the press.
    float originBeginTime() const { return m_originBeginTime; }
    float originDuration() const { return m_originDuration; }
    // What the row and the track area move while the body is dragged.
    float showStartTime() const { return m_showStartTime; }
    void setShowStartTime(float time) { m_showStartTime = time; }
    float showDuration() const { return m_showDuration; }
    void setShowDuration(float duration) { m_showDuration = duration; }
    float showTrimLocation() const { return m_showTrimLocation; }
    void setShowTrimLocation(float location) { m_showTrimLocation = location; }
    // The same, for the row's drop preview.
    float previewStartTime() const { return m_previewStartTime; }
    void setPreviewStartTime(float time) { m_previewStartTime = time; }
    float previewDuration() const { return m_previewDuration; }
    void setPreviewDuration(float duration) { m_previewDuration = duration; }
    float previewTrimLocation() const { return m_previewTrimLocation; }
    void setPreviewTrimLocation(float location) { m_previewTrimLocation = location; }

    // The timeline terms, set by the row: seconds at the left edge of the
    // visible part, points per second, and the visible width in points.
    float originTime() const { return m_originTime; }
    void setOriginTime(float time) { m_originTime = time; }
    double pixPerSeconds() const { return m_pixPerSeconds; }
    void setPixPerSeconds(double rate) { m_pixPerSeconds = rate; }
    float clipWidth() const { return m_clipWidth; }
    void setClipWidth(float width) { m_clipWidth = width; }

    // The exact frame in the parent; a width that is not a finite number
    // becomes 1. The widget itself takes the nearest whole pixels.
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    // Whether the clip lies in the visible part of its row, as the row says
    // on each layout (a view on its own always does). Outside it, the parts
    // inside the clip are laid out only once it comes back: a zoom resizes
    // every clip of a long project, and nobody sees those far away.
    bool isInVisibleRange() const { return m_inVisibleRange; }
    void setInVisibleRange(bool inRange);
    // Where a press starts an action, in the view; clipped to the bounds.
    QRectF enableTouchRect() const { return m_enableTouchRect; }
    void setEnableTouchRect(const QRectF& rect);

    // The clip views just before and after this one on the row, set when an
    // edge drag begins; their frames bound the trim.
    SourceView* relationHeadSV() const { return m_relationHeadSV; }
    void setRelationHeadSV(SourceView* view) { m_relationHeadSV = view; }
    SourceView* relationTailSV() const { return m_relationTailSV; }
    void setRelationTailSV(SourceView* view) { m_relationTailSV = view; }
    // The copy that follows the pointer while the body is dragged; it lives
    // in this view's parent until the track area takes it out.
    SourceView* previewView() const { return m_previewView; }
    void setPreviewView(SourceView* view) { m_previewView = view; }

    void setSelectHander(SelectHander hander) { m_selectHander = std::move(hander); }
    void setDragHander(DragHander hander) { m_dragHander = std::move(hander); }
    void setClipHander(DragHander hander) { m_clipHander = std::move(hander); }

    // Whether a row watches the pointer for this view (which then keeps no
    // monitor of its own): a long project has hundreds of clips, and each
    // monitor hears every pointer move.
    void setWatchedByRow(bool watched);
    // Whether a left-button event at `point` (in the parent) can change
    // anything for this view: it is under the pointer, or was, or holds a
    // press. Only those the row hands the event to.
    bool concernsPointerAt(const QPointF& point) const;
    // A left-button event, as the view's own monitor would hear it.
    void mouseEvent(const platform::MouseEvent& event);

    // The label box, the speed badge and the kind's content from the current
    // source and geometry. The row calls it after each layout.
    virtual void refresh();
    // Writes and lays out the time label.
    virtual void updateDuration();
    // Sets the edge cursor rectangles.
    virtual void updateCursor();
    // One step of a drag with the pointer at `point` (view coordinates, or
    // the preview copy's for the body).
    virtual void processControl(std::int32_t controlType, const QPointF& point);

    // A new view of the same source and kind, unselected, with this view's
    // timeline terms and frame.
    std::unique_ptr<SourceView> copy() const;

    // The parts of the label box, for the kinds and for screenshots; made
    // on first use (the first hover), as a long project has hundreds of
    // clips that are never hovered.
    QWidget* timeView();
    QLabel* timeLbl();
    QWidget* speedView();
    QLabel* speedLabel();

protected:
    explicit SourceView(const Look& look, QWidget* parent = nullptr);

    // The kind's name label and icon (either may be none), kept inside the
    // clip as it changes size.
    void setNameViews(QLabel* label, QLabel* icon);

    // Lays the time box out with `text` at the top-left corner.
    void showTimeText(const QString& text);
    // Puts the speed badge to the right of the time box.
    void placeSpeedBadge();
    // A new view of a kind's class for a source of that kind, or none.
    static std::unique_ptr<SourceView> viewOfKind(std::int32_t kind, const engine::QVSourcePtr& source,
                                                  const std::function<SourceView*()>& make);

    // Neighbour limits of the edges: the right edge of the clip before, or
    // 0; the left edge of the clip after, or the largest double.
    float headLimit() const;
    double tailLimit() const;
    // How far an edge trim may go; kinds bound by their media narrow these.
    virtual float headTrimLimit() const { return headLimit(); }
    virtual double tailTrimLimit() const { return tailLimit(); }
    // Ends an edge trim step at the new edges: the frame, then the source's
    // start and duration.
    virtual void applyTrim(std::int32_t controlType, float left, float right);
    // The same for kinds that play a stretch of their media (video, sound):
    // the edges stay within the media, and a left trim moves the in-point
    // while the out-point stays put.
    float mediaHeadTrimLimit() const;
    double mediaTailTrimLimit() const;
    void applyMediaTrim(std::int32_t controlType, float left, float right);

    // Lays out the parts inside the clip for its current frame; the kinds
    // add their own parts.
    virtual void layoutContents();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Whether the time box shows (under the pointer only): the kinds write
    // its text only then, since the rows refresh every clip on each step.
    bool isTimeTextShown() const;

private:
    void addMonitor();
    void press(const QPointF& point);
    void drag(const platform::MouseEvent& event);
    void release(const QPointF& point);
    void updateSpeedBadge();
    void syncFrameFromGeometry();
    // The frame moved or changed size: the parts follow, now or once in view.
    void frameChanged();
    void showBorder();
    void layoutNameViews();

    // The time box at the top-left corner and the speed badge beside it.
    struct TimeBox
    {
        QWidget* timeView = nullptr;
        QLabel* timeLbl = nullptr;
        QWidget* speedView = nullptr;
        QLabel* speedLabel = nullptr;
    };
    TimeBox& timeBox();
    // Whether the time box is there and shown.
    bool isTimeBoxShown() const;

    std::unique_ptr<Ui::SourceView> ui;
    std::optional<TimeBox> m_timeBox;
    Look m_look;
    ClipBorder* m_border = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_nameIcon = nullptr;
    engine::QVSourcePtr m_source;
    bool m_clipEnabled = true;
    bool m_isSelected = false;
    std::int64_t m_operateType = 0;
    bool m_isEnter = false;
    bool m_isDraging = false;
    bool m_canResponserEvent = false;
    bool m_disableMonitorEvent = false;
    bool m_isPreview = false;
    std::int32_t m_controlType = Middle;
    QPointF m_controlPoint;
    QPointF m_controlTailPoint;
    float m_originBeginTime = 0;
    float m_originDuration = 0;
    float m_showStartTime = 0;
    float m_showDuration = 0;
    float m_showTrimLocation = 0;
    float m_previewStartTime = 0;
    float m_previewDuration = 0;
    float m_previewTrimLocation = 0;
    // The clip's timing at the press of a trim, which undoing it restores.
    QVariantMap m_timingBeforeTrim;
    float m_originTime = 0;
    double m_pixPerSeconds = 0;
    float m_clipWidth = 0;
    QRectF m_frame;
    bool m_inVisibleRange = true;
    bool m_contentsAwaitLayout = false;
    QRectF m_enableTouchRect;
    QPointer<SourceView> m_relationHeadSV;
    QPointer<SourceView> m_relationTailSV;
    QPointer<SourceView> m_previewView;
    // The drag cursor this view pushed, to be taken back exactly once.
    bool m_pushedDragCursor = false;
    SelectHander m_selectHander;
    DragHander m_dragHander;
    DragHander m_clipHander;
    platform::MouseMonitorToken m_monitor;
};

} // namespace app
