#pragma once

#include <QPushButton>

#include <functional>
#include <memory>

namespace app {

class ProgressView;

// A speaker button that opens a volume slider above itself. It keeps a
// volume (0 to 1) and whether sound is on, remembers the last audible volume
// for turning sound back on, and reports slider changes to its owner: state
// 0 pressed, 1 dragged, 2 released (also sent with the current volume each
// time the slider opens). A click outside the slider and the button, here or
// in another program, closes it. Main thread only.
//
// Turning sound off leaves `volume` as it was, so an owner reads
// `audioEnabled` together with `volume`.
class VolumeBtn : public QPushButton
{
    Q_OBJECT

public:
    using ValueHander = std::function<void(int state, float value)>;

    explicit VolumeBtn(QWidget* parent = nullptr);
    ~VolumeBtn() override;

    float volume() const;
    // Stores the volume, shows it on the slider, remembers it for turning
    // sound back on, and turns sound on above the silence threshold, off at
    // or below it.
    void setVolume(float volume);
    bool audioEnabled() const;
    // Off: the slider shows 0 and the volume it showed is kept to come back
    // to; on: the slider shows that volume again.
    void setAudioEnabled(bool enabled);
    bool isExpend() const;
    // Shows or hides the slider; the button is half transparent while it shows.
    void setIsExpend(bool expend);
    float latestValue() const;
    void setValueHander(ValueHander hander);

    // The button's own action: opens the slider above the button, or closes it.
    void expendAction();
    void hiddenMenu();

    // Values at or below this count as silence.
    static constexpr float kSilenceThreshold = 0.001f;
    // The sound-on and sound-off images.
    static const QString kSoundImage;
    static const QString kSoundNoneImage;

    // The slider's window, its content and the slider.
    QWidget* sliderWindow() const;
    QWidget* sliderCV() const;
    ProgressView* sliderView() const;

private:
    struct State;
    std::unique_ptr<State> d;

    void sliderChanged(int state, float value);
    void installMonitors();
};

} // namespace app
