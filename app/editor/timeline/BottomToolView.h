#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class BottomToolView;
}

namespace app {

class ProgressView;

// The bar under the track area: the timeline's zoom slider and a scroll bar
// whose thumb shows which part of the project is visible. It keeps no
// timeline state beyond what the editor pushes in (the scroll and visible
// fractions the ruler reports, the zoom position) and reports what the user
// does through two callbacks, phase 0 press, 1 drag, 2 release.
//
// Main thread only.
class BottomToolView : public QWidget
{
public:
    // Phases a slider reports.
    enum SliderPhase { SliderBegan = 0, SliderChanged = 1, SliderEnded = 2 };
    using ValueHander = std::function<void(BottomToolView* view, int phase, float value)>;

    // The narrowest the thumb gets, in points.
    static constexpr double kMinimumThumbWidth = 20;

    static BottomToolView* view(QWidget* parent = nullptr);
    explicit BottomToolView(QWidget* parent = nullptr);
    ~BottomToolView() override;

    // The zoom slider's value, 0 to 1; setting it reports nothing.
    float scale() const;
    void setScale(float scale);
    // The scroll position, 0 to 1 where the thumb shows it.
    float progress() const { return m_progress; }
    void setProgress(float progress);
    // The visible share of the project, which sizes the thumb.
    float sliderPercent() const { return m_sliderPercent; }
    void setSliderPercent(float percent);
    // Whether the scroll bar is in use: without it the thumb is hidden and
    // the bar takes no presses.
    bool enableSlider() const { return m_enableSlider; }
    void setEnableSlider(bool enable);
    bool isDraging() const { return m_isDraging; }
    float offsetX() const { return m_offsetX; }

    const ValueHander& scaleHander() const { return m_scaleHander; }
    void setScaleHander(ValueHander hander) { m_scaleHander = std::move(hander); }
    const ValueHander& sliderHander() const { return m_sliderHander; }
    void setSliderHander(ValueHander hander) { m_sliderHander = std::move(hander); }

    // Where the thumb lies for a track width: its x and width.
    struct ThumbFrame
    {
        double x = 0;
        double width = 0;
    };
    static ThumbFrame thumbFrame(double trackWidth, float progress, float sliderPercent);

    ProgressView* scaleSlider() const;
    QWidget* progressSliderCV() const;
    QWidget* progressSliderView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void awakeFromNib();
    void addTrack();
    void monitoredEvent(const platform::MouseEvent& event);
    void event_down(const QPointF& point);
    void event_Drag(const QPointF& point);
    void event_up(const QPointF& point);
    // Moves the thumb under the pointer and reports the fraction.
    void dragThumb(const QPointF& point, int phase);
    void updateProgressView();

    std::unique_ptr<Ui::BottomToolView> ui;
    float m_progress = 0;
    float m_sliderPercent = 1;
    bool m_enableSlider = false;
    bool m_isDraging = false;
    float m_offsetX = 0;
    // The fraction last reported, which a thumb that fills its track keeps.
    float m_reportedFraction = 0;
    platform::MouseMonitorToken m_monitor;
    ValueHander m_scaleHander;
    ValueHander m_sliderHander;
};

} // namespace app
