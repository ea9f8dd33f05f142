#pragma once

#include <QWidget>

#include <functional>

namespace app {

// The time ruler under the preview: it owns the timeline's geometry (header
// column `frontOffset`, left-edge time `originTime`, rate `pixPerSeconds`,
// zoom position `scale`) that turns times into horizontal positions, keeps
// the play head and the hover-preview marker, and reports every relayout,
// ruler drag and preview change to the editor through its callbacks.
//
// This build draws it as a plain bar with the play head, and a press and
// drag on it moves the play head; the tick marks, labels, autoscroll,
// inertia and hover of the full ruler are not here yet, but the geometry
// and the callbacks are those the editor relies on.
//
// Main thread only.
class TimeLineView : public QWidget
{
public:
    // (ruler, currentTime, trackOffset, scroll fraction, visible fraction)
    using UpdateHander =
        std::function<void(TimeLineView* view, double currentTime, float trackOffset, float progress,
                           float sliderPercent)>;
    // Drag phases.
    enum DragPhase { DragBegan = 0, Dragged = 1, DragEnded = 2 };
    // (ruler, phase 0 press / 1 drag / 2 release, currentTime, trackOffset,
    // scroll fraction, visible fraction)
    using DragHander = std::function<void(TimeLineView* view, int phase, double currentTime, float trackOffset,
                                          float progress, float sliderPercent)>;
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

    explicit TimeLineView(QWidget* parent = nullptr);

    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    float originTime() const { return m_originTime; }
    double pixPerSeconds() const { return m_pixPerSeconds; }
    float frontOffset() const { return m_frontOffset; }
    float trackOffset() const { return m_trackOffset; }
    float scale() const { return m_scale; }
    float progress() const { return m_progress; }
    // The visible share of the whole length, 0 to 1.
    float sliderPercent() const;
    bool requestSliderBar() const { return sliderPercent() < 1; }

    // Each stores its value, resets the scroll to 0 and lays the ruler out.
    void setFrontOffset(float offset);
    void setScale(float scale);
    void setCurrentTime(double time);
    void setTrackOffset(float offset);
    void setDuration(double duration);
    void setCurrentTime(double time, float trackOffset);
    // Follows playback: the play head moves to `time`, kept inside the
    // visible track width.
    void updateCurrentTime(double time);
    // Scrolls to a fraction of the scrollable length.
    void setProgress(float progress);
    // The zoom position at which a project of `duration` would show at the
    // current rate (unclamped).
    float adjustScaleForDuration(float duration) const;

    bool canPreview() const { return m_canPreview; }
    void setCanPreview(bool canPreview);
    bool isPreview() const { return m_isPreview; }
    void setIsPreview(bool isPreview);
    void previewWithTime(double time);
    bool isReCurrentTimePreview() const { return m_isReCurrentTimePreview; }
    void setIsReCurrentTimePreview(bool value) { m_isReCurrentTimePreview = value; }

    bool outDrag() const { return m_outDrag; }
    void setOutDrag(bool outDrag) { m_outDrag = outDrag; }
    bool resetOriginPosForTimeOverflow() const { return m_resetOriginPosForTimeOverflow; }
    void setResetOriginPosForTimeOverflow(bool value) { m_resetOriginPosForTimeOverflow = value; }
    bool disableAutoResize() const { return m_disableAutoResize; }
    void setDisableAutoResize(bool value) { m_disableAutoResize = value; }

    void setUpdateHander(UpdateHander hander) { m_updateHander = std::move(hander); }
    void setDragHander(DragHander hander) { m_dragHander = std::move(hander); }
    void setPreviewHander(PreviewHander hander) { m_previewHander = std::move(hander); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double visibleTrackWidth() const;
    double fitRate(double duration) const;
    float scrollFraction() const;
    void updateTimeLine();
    // Moves the play head under the pointer and reports the drag phase.
    void dragPlayHead(int phase, double x);

    double m_currentTime = 0;
    double m_duration = 0;
    float m_originTime = 0;
    double m_pixPerSeconds = 0;
    float m_frontOffset = 0;
    float m_trackOffset = 0;
    float m_scale = 0;
    float m_progress = 0;
    double m_previewTime = -1;
    bool m_canPreview = false;
    bool m_isPreview = false;
    bool m_isReCurrentTimePreview = false;
    bool m_outDrag = false;
    bool m_resetOriginPosForTimeOverflow = false;
    bool m_disableAutoResize = false;
    UpdateHander m_updateHander;
    DragHander m_dragHander;
    PreviewHander m_previewHander;
};

} // namespace app
