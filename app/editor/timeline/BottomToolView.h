#pragma once

#include <QWidget>

#include <functional>

namespace app {

// The bar under the timeline: the zoom slider and the scroll slider, whose
// moves it reports to the editor in phases (0 press, 1 change, 2 release).
// This build draws it as a plain bar and keeps the values.
//
// Main thread only.
class BottomToolView : public QWidget
{
public:
    // Phases a slider reports.
    enum SliderPhase { SliderBegan = 0, SliderChanged = 1, SliderEnded = 2 };
    using ValueHander = std::function<void(BottomToolView* view, int phase, float value)>;

    explicit BottomToolView(QWidget* parent = nullptr);

    // The zoom slider's value, 0 to 1.
    float scale() const { return m_scale; }
    void setScale(float scale);
    // The scroll position, 0 to 1.
    float progress() const { return m_progress; }
    void setProgress(float progress);
    // The scroll slider's thumb length as a fraction of its track.
    float sliderPercent() const { return m_sliderPercent; }
    void setSliderPercent(float percent) { m_sliderPercent = percent; }
    bool enableSlider() const { return m_enableSlider; }
    void setEnableSlider(bool enable) { m_enableSlider = enable; }

    const ValueHander& scaleHander() const { return m_scaleHander; }
    void setScaleHander(ValueHander hander) { m_scaleHander = std::move(hander); }
    void setSliderHander(ValueHander hander) { m_sliderHander = std::move(hander); }

private:
    float m_scale = 0;
    float m_progress = 0;
    float m_sliderPercent = 1;
    bool m_enableSlider = false;
    ValueHander m_scaleHander;
    ValueHander m_sliderHander;
};

} // namespace app
