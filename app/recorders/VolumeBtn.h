#pragma once

#include <QPushButton>

#include <functional>
#include <memory>

namespace app {

// A speaker button that opens a volume slider above itself. It keeps a
// volume (0 to 1) and whether sound is on, remembers the last audible volume
// for turning sound back on, and reports slider changes to its owner: state
// 0 pressed, 1 dragged, 2 released (also sent with the current volume each
// time the slider opens). A click outside the slider and the button, here or
// in another program, closes it. Main thread only.
class VolumeBtn : public QPushButton
{
    Q_OBJECT

public:
    using ValueHander = std::function<void(int state, float value)>;

    explicit VolumeBtn(QWidget* parent = nullptr);
    ~VolumeBtn() override;

    float volume() const;
    void setVolume(float volume);
    bool audioEnabled() const;
    void setAudioEnabled(bool enabled);
    bool isExpend() const;
    void setIsExpend(bool expend);
    float latestValue() const;
    void setValueHander(ValueHander hander);

    void expendAction();
    void hiddenMenu();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace app
