#pragma once

#include "app/audio/AudioCaptureDevice.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace app {

// One source of the audio detection panel: the kind of source shown in its
// row ("kAudioNameKey") and the device it meters ("kAudioDeviceKey").
struct AudioLinsterEntry
{
    QString name;
    std::optional<AudioCaptureDevice> device;
};

// The "Audio Detection" panel: a live level bar for each of one or two sound
// sources, so that the user sees before recording that sound arrives. It
// judges nothing; the user watches and presses "Done". Every `window()` is a
// new panel; at most one is shown at a time. Main thread only.
class AudioLinsterWindow : public QWidget
{
    Q_OBJECT

public:
    // A new panel, owned by the caller.
    static AudioLinsterWindow* window();
    ~AudioLinsterWindow() override;

    // Called once when the user closes the panel ("Done" or the close box).
    void setHander(std::function<void()> hander);
    // Fills the rows, starts metering and sets the panel's height.
    void setAudiosInfo(const QList<AudioLinsterEntry>& entries);
    QList<AudioLinsterEntry> audiosInfo() const;
    // Centred on `view`'s window, top-aligned with it where the screen allows.
    void showForView(QWidget* view);
    // Stops metering and takes the panel away without calling the handler.
    void hidden();
    void doneAction();

private:
    AudioLinsterWindow();

    struct State;
    std::unique_ptr<State> d;
};

} // namespace app
