#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QCursor>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPropertyAnimation;

namespace Ui {
class TimeLineView;
}

namespace app {

// The time ruler under the preview: it owns the timeline's geometry (header
// column `frontOffset`, left-edge time `originTime`, rate `pixPerSeconds`,
// zoom position `scale`) that turns times into horizontal positions, draws
// the tick marks and time labels, keeps the play head and the hover-preview
// marker, and reports every relayout, ruler drag and preview change to the
// editor through its callbacks. It never edits the project and never calls
// the track area: the editor passes its geometry on.
//
// A press on the ruler moves the play head; held beyond either end of the
// visible track width the content scrolls every 0.04 s until the pointer
// moves back, lets go or the view goes. A drag always ends with phase 2,
// also when it is let go outside the window or loses the pointer.
//
// Main thread only; every timer belongs to the view and dies with it.
class TimeLineView : public QWidget
{
public:
    // (ruler, currentTime, trackOffset, scroll fraction, visible fraction)
    using UpdateHander = std::function<void(TimeLineView* view, double currentTime, float trackOffset,
                                            float progress, float sliderPercent)>;
    // Drag phases.
    enum DragPhase { DragBegan = 0, Dragged = 1, DragEnded = 2 };
    // (ruler, phase 0 press / 1 drag or autoscroll tick / 2 release,
    // currentTime, trackOffset, scroll fraction, visible fraction)
    using DragHander = std::function<void(TimeLineView* view, int phase, double currentTime,
                                          float trackOffset, float progress, float sliderPercent)>;
    // Preview phases.
    enum PreviewPhase { PreviewBegan = 0, PreviewMoved = 1, PreviewEnded = 2 };
    // (ruler, phase 0 began / 1 moved / 2 ended, time; -1 for 0 and 2)
    using PreviewHander = std::function<void(TimeLineView* view, int phase, double time)>;

    // Points right of the visible track width that show no time.
    static constexpr double kRightMargin = 48;
    // Points per second at zoom position 1 and zoom 1.
    static constexpr double kMaximumRate = 480;
    // Projects shorter than this are not laid out.
    static constexpr double kShortestLaidOutDuration = 0.1;
    // Projects this short or shorter cannot be dragged on.
    static constexpr double kShortestDraggedDuration = 0.01;
    // Seconds between two autoscroll steps.
    static constexpr double kAutoscrollInterval = 0.04;
    // Seconds before the preview returns to the play head once the pointer
    // left the ruler upwards.
    static constexpr double kReturnToPlayHeadDelay = 0.1;

    static TimeLineView* view(QWidget* parent = nullptr);
    explicit TimeLineView(QWidget* parent = nullptr);
    ~TimeLineView() override;

    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    float originTime() const { return m_originTime; }
    void setOriginTime(float time) { m_originTime = time; }
    double pixPerSeconds() const { return m_pixPerSeconds; }
    void setPixPerSeconds(double rate) { m_pixPerSeconds = rate; }
    float frontOffset() const { return m_frontOffset; }
    float trackOffset() const { return m_trackOffset; }
    float zoom() const { return m_zoom; }
    float scale() const { return m_scale; }
    float progress() const { return m_progress; }
    // The current tick step in seconds, and it with the next larger entry of
    // the step table (the step alone when it is the last).
    float timeStamp() const { return m_timeStamp; }
    QList<double> controlTime() const { return m_controlTime; }
    // The visible share of the whole length, 0 to 1.
    float sliderPercent() const;
    bool requestSliderBar() const { return sliderPercent() < 1; }
    // Width of the track area that shows time, and of the ruler.
    double visibleTrackWidth() const;
    double rulerWidth() const;

    // Each stores its value, resets the scroll to 0 and lays the ruler out.
    void setFrontOffset(float offset);
    void setZoom(float zoom);
    void setScale(float scale);
    void setCurrentTime(double time);
    void setTrackOffset(float offset);
    void setDuration(double duration);
    void setCurrentTime(double time, float trackOffset);
    // Follows playback: the play head moves to `time`, kept inside the
    // visible track width.
    void updateCurrentTime(double time);
    // Scrolls to a fraction of the scrollable length, keeping the rate.
    void setProgress(float progress);
    // The zoom position at which a project of `duration` would show at the
    // current rate (unclamped); the current position when no position
    // reaches another rate.
    float adjustScaleForDuration(float duration) const;
    // Lays the ruler out for the current values (the full relayout).
    void updateTimeLine();
    // Places the ticks, labels and play head.
    void updateViews() { updateViewsAnimated(true); }
    void updateViewsAnimated(bool animated);
    void updateTrackViewAnimated(bool animated);

    bool canPreview() const { return m_canPreview; }
    void setCanPreview(bool canPreview);
    bool isPreview() const { return m_isPreview; }
    void setIsPreview(bool isPreview);
    void previewWithTime(double time);
    bool isReCurrentTimePreview() const { return m_isReCurrentTimePreview; }
    void setIsReCurrentTimePreview(bool value) { m_isReCurrentTimePreview = value; }

    bool isDraging() const { return m_isDraging; }
    void setIsDraging(bool isDraging);
    bool outDrag() const { return m_outDrag; }
    void setOutDrag(bool outDrag) { m_outDrag = outDrag; }
    bool resetOriginPosForTimeOverflow() const { return m_resetOriginPosForTimeOverflow; }
    void setResetOriginPosForTimeOverflow(bool value) { m_resetOriginPosForTimeOverflow = value; }
    bool disableAutoResize() const { return m_disableAutoResize; }
    void setDisableAutoResize(bool value) { m_disableAutoResize = value; }
    bool didInit() const { return m_didInit; }
    // Whether the edge autoscroll runs.
    bool isAutoscrolling() const { return m_timer.isActive(); }

    void setUpdateHander(UpdateHander hander) { m_updateHander = std::move(hander); }
    void setDragHander(DragHander hander) { m_dragHander = std::move(hander); }
    const DragHander& dragHander() const { return m_dragHander; }
    void setPreviewHander(PreviewHander hander) { m_previewHander = std::move(hander); }

    // The ruler's parts, for the editor's layout and for pictures of it.
    QWidget* trackView() const;
    QWidget* previewView() const;
    const QList<QLabel*>& timeLbls() const { return m_timeLbls; }
    const QList<QWidget*>& markViews() const { return m_markViews; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Presses land here once the monitor has seen them, so that the window
    // below keeps out of a ruler drag.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void awakeFromNib();
    void addTrack();
    void monitoredEvent(const platform::MouseEvent& event);
    void event_down(double x);
    void event_Drag(double x);
    void event_up(double x);
    void event_moved(const QPointF& point);
    // A drag whose release never came ends where it last was.
    void endLostDrag();
    void processPoint(double x, bool needInertia);
    void movePlayHeadTo(double x, bool needInertia);
    void startInertiaWithPosition(double x);
    void inertiaTimer();
    void cancelInertia();
    void reportDrag(int phase);
    void returnPreviewToCurrentTime();
    double fitRate(double duration) const;
    float scrollFraction() const;
    void takeStep(double pixPerSeconds, bool nearest);
    void resizePools(int count);
    QLabel* makeLabel();
    QWidget* makeMark();
    // Scrolled by whole ticks, the pools turn with the ticks: a tick that
    // stays in sight keeps its mark and label, and only those coming in
    // change. (A label shown again asks the display server where the
    // pointer is, and under a moving ruler each would.) A jump further than
    // the pools reach turns them by the rest of the labelled period
    // (`labelPeriod` ticks), so that each label stays shown or hidden as it
    // was, but for the few that wrap around.
    void turnPools(float first, qsizetype labelPeriod);
    const QCursor& dragCursor();

    std::unique_ptr<Ui::TimeLineView> ui;
    double m_currentTime = 0;
    double m_duration = 0;
    float m_originTime = 0;
    double m_pixPerSeconds = 0;
    float m_frontOffset = 0;
    float m_trackOffset = 0;
    float m_zoom = 1;
    float m_scale = 0;
    float m_progress = 0;
    float m_timeStamp = 0;
    QList<double> m_controlTime;
    // Whether a step qualified at the last rate: the ruler shows no ticks
    // while none does.
    bool m_hasStep = false;
    bool m_canPreview = false;
    bool m_isPreview = false;
    bool m_isReCurrentTimePreview = false;
    bool m_isDraging = false;
    bool m_outDrag = false;
    bool m_resetOriginPosForTimeOverflow = false;
    bool m_disableAutoResize = false;
    bool m_didInit = false;
    double m_lastDragX = 0;
    double m_inertiaPosition = 0;
    QList<QLabel*> m_timeLbls;
    QList<QWidget*> m_markViews;
    // Hidden ticks out of use, kept for reuse.
    QList<QLabel*> m_spareLbls;
    QList<QWidget*> m_spareMarks;
    // The tick the pools' first mark and label showed, at which step, and
    // how many there were.
    double m_pooledFirstTick = 0;
    float m_pooledTimeStamp = 0;
    qsizetype m_pooledCount = 0;
    QTimer m_timer;
    QTimer m_returnPreviewTimer;
    QPropertyAnimation* m_playHeadAnimation = nullptr;
    std::optional<QCursor> m_dragCursor;
    platform::MouseMonitorToken m_localMonitor;
    platform::MouseMonitorToken m_globalMonitor;
    UpdateHander m_updateHander;
    DragHander m_dragHander;
    PreviewHander m_previewHander;
};

} // namespace app
