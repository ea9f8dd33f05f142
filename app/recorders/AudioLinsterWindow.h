#pragma once

#include "app/audio/AudioCaptureDevice.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCloseEvent;
class QLabel;
class QPushButton;
class QResizeEvent;
namespace Ui {
class AudioLinsterWindow;
}

namespace app {

class TitleBar;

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
//
// Use: `window()`, `setHander`, `setAudiosInfo`, then `showForView`. Each
// row meters its device with a listener of its own from `setAudiosInfo` on,
// until the panel closes.
class AudioLinsterWindow : public QWidget
{
    Q_OBJECT

public:
    // A new panel, owned by the caller.
    static AudioLinsterWindow* window();
    ~AudioLinsterWindow() override;

    // Called once when the user closes the panel ("Done" or the close box).
    void setHander(std::function<void()> hander);
    // Fills the rows, starts metering and sets the panel's height. Row 1
    // shows the first entry, row 2 the second; further entries are ignored
    // and a row without an entry keeps what it showed.
    void setAudiosInfo(const QList<AudioLinsterEntry>& entries);
    QList<AudioLinsterEntry> audiosInfo() const;
    // Centred on `view`'s window, top-aligned with it where the screen
    // allows, as a child window of it; any other panel shown goes away.
    // Nothing happens without a view.
    void showForView(QWidget* view);
    // Stops metering and takes the panel away without calling the handler.
    void hidden();
    void doneAction();

    // The full-scale width of a level bar; the bar moves in steps of 18.
    static constexpr int kFullBarWidth = 263;
    static constexpr int kBarStep = 18;
    // The bar's width for a level (1 is full scale): the level in points
    // rounded to a whole step (both roundings send halves to the even
    // neighbour), at most full scale.
    static int barWidthForLevel(float level);
    // The panel's height for a number of entries: one row in view for none
    // or one, both for more.
    static int panelHeightForCount(qsizetype count);
    // The panel's frame over a parent window, in bottom-left screen terms:
    // centred on it and aligned with its top edge, or with its bottom edge
    // when the top-aligned place would reach below the usable screen.
    static QRectF frameOverWindow(const QRectF& windowFrame, const QRectF& visibleFrame, const QSizeF& size);

    TitleBar* titleBar() const;
    QPushButton* doneBtn() const;
    // The controls of row 1 (index 0) and row 2 (index 1).
    QLabel* typeNameLbl(int row) const;
    QLabel* titleLbl(int row) const;
    QWidget* progress(int row) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AudioLinsterWindow();
    void fillRow(int row, const AudioLinsterEntry& entry);
    void showLevel(int row, float level);
    void stopMetering();

    struct State;
    std::unique_ptr<State> d;
};

} // namespace app
