#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TouchBar.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QByteArray;
class QLabel;
class QPushButton;
class QRect;
class QWidget;

namespace app {

class PopMenuWindow;
class ProgressView;
class RecorderBarHover;
class RollingLevelPlot;
class TitleBar;

// The controls the form of each frameless recorder window with a picture
// (camera, cabled device, AirPlay) names alike: the picture's place, the
// control bar with the view of the sound's level, the touch-bar strip and,
// where the form has them, the rolling level plot and the permission notice
// (null otherwise). The member names are the forms' own, so
// RecorderControlsLook's rules take this as a form too. of() takes the
// level plot as the level view; a form with another one sets levelView.
struct RecorderFormControls
{
    QWidget* previewView = nullptr;
    QWidget* settingCV = nullptr;
    QWidget* settingBG = nullptr;
    QLabel* settingIV = nullptr;
    QLabel* selectIV = nullptr;
    QPushButton* audioRecordBtn = nullptr;
    QPushButton* audioRecordPauseBtn = nullptr;
    QLabel* audioRecordTimeLbl = nullptr;
    QPushButton* volumeBtn = nullptr;
    ProgressView* volumePV = nullptr;
    QPushButton* settingViewBtn = nullptr;
    QPushButton* filelistBtn = nullptr;
    QWidget* recordTouchBar = nullptr;
    QPushButton* tb_recordBtn = nullptr;
    QPushButton* tb_recordPauseBtn = nullptr;
    QLabel* timeLbl = nullptr;
    // Laid out between the record button and the time.
    QWidget* levelView = nullptr;
    RollingLevelPlot* audioPlotTime = nullptr;
    QWidget* alertView = nullptr;
    QLabel* alertLbl = nullptr;
    QLabel* alertImageIV = nullptr;
    QPushButton* settingBtn = nullptr;

    template <class Form> static RecorderFormControls of(Form& ui)
    {
        RecorderFormControls controls{.previewView = ui.previewView,
                                      .settingCV = ui.settingCV,
                                      .settingBG = ui.settingBG,
                                      .settingIV = ui.settingIV,
                                      .selectIV = ui.selectIV,
                                      .audioRecordBtn = ui.audioRecordBtn,
                                      .audioRecordPauseBtn = ui.audioRecordPauseBtn,
                                      .audioRecordTimeLbl = ui.audioRecordTimeLbl,
                                      .volumeBtn = ui.volumeBtn,
                                      .volumePV = ui.volumePV,
                                      .settingViewBtn = ui.settingViewBtn,
                                      .filelistBtn = ui.filelistBtn,
                                      .recordTouchBar = ui.recordTouchBar,
                                      .tb_recordBtn = ui.tb_recordBtn,
                                      .tb_recordPauseBtn = ui.tb_recordPauseBtn,
                                      .timeLbl = ui.timeLbl};
        if constexpr (requires { ui.audioPlotTime; }) {
            controls.levelView = ui.audioPlotTime;
            controls.audioPlotTime = ui.audioPlotTime;
        }
        if constexpr (requires { ui.alertView; }) {
            controls.alertView = ui.alertView;
            controls.alertLbl = ui.alertLbl;
            controls.alertImageIV = ui.alertImageIV;
            controls.settingBtn = ui.settingBtn;
        }
        return controls;
    }
};

// What the frameless recorder windows with a picture share around their
// recording: the window's look, its title bar and Windows-menu entry, the
// bars that hide while the pointer is away, the control bar's layout, full
// screen (the title bar's button and the full-screen key), the window's fit
// to its picture and the shape a user's resize keeps, the
// permission notice, the record and pause buttons with the recording and
// pausing state they show, the elapsed time, the sound on/off button and
// volume slider, the setting menu's button, the touch-bar strip and the
// notifications the window follows. What a window records, and how its
// picture and menu behave, stays the window's.
//
// The window makes it right after loading its form and owns it; it holds
// the window weakly and is done with it when destroyed. Main thread only.
class RecorderWindowFrame
{
public:
    // The window's answers to its buttons.
    struct Actions
    {
        std::function<void()> record;
        std::function<void()> pause;
        std::function<void()> setting;
        std::function<void()> volume;
        std::function<void()> fileList;
        // The permission notice's button; unused without a notice.
        std::function<void()> preferences;
    };
    // Hears the volume slider's value as the user moves it.
    using VolumeHander = std::function<void(float volume)>;
    // Hears each change of the hiding bars (true: shown).
    using BarsHander = std::function<void(bool shown)>;
    using ChosenHander = std::function<void(qint64 groupIndex)>;
    // Answers what a user's resize to `proposed` becomes.
    using ShapeRule = std::function<QSize(QSize proposed)>;

    // How long at most a fit waits for the window manager to apply it
    // before resizes count as the user's again.
    static constexpr int kFitSettleMs = 2000;

    // Gives `window` the recorder windows' look (frameless, dark, a size
    // grip, the black picture place, the styled control bar, the permission
    // notice, the strip hidden) and its title bar; the record buttons start
    // disabled, and the state neither recording nor pausing.
    RecorderWindowFrame(QWidget* window, const RecorderFormControls& controls);
    ~RecorderWindowFrame();

    const RecorderFormControls& controls() const { return m_controls; }
    TitleBar* titleBar() const { return m_titleBar; }
    RecorderBarHover* barHover() const { return m_barHover; }

    // Wires the buttons to the window's answers.
    void connectActions(const Actions& actions);
    // The bars start to hide while the pointer is away; `shown` hears after
    // the title bar and the control bar followed.
    void hideBarsOnHover(BarsHander shown = nullptr);
    // After hideBarsOnHover: in full screen the bars also hide `seconds`
    // after the pointer last moved, and take the setting menu with them.
    void hideBarsWhenIdleInFullScreen(double seconds);
    // Calls `handler` on the main queue each time `name` is posted, while
    // the window lives and until stopObserving.
    void observe(const QString& name, std::function<void()> handler);
    void stopObserving();

    // The title bar's text and the window's title.
    void setTitle(const QString& title);
    // The window's entry in the Windows menu, added or renamed; it leaves
    // with windowClosed or the frame.
    void showInWindowsMenu(const QString& title);
    void windowClosed();
    // Shows the window in front and empties the level plot.
    void present();

    // The picture place, the notice, the title bar, the control bar and the
    // size grip for the window's present size.
    void layOut();
    // A user's resize is brought to what `rule` answers for it (the
    // picture's shape), except in full screen.
    void keepShape(ShapeRule rule);
    // Sets the window's frame to its fit to the picture. Until the window
    // manager has applied it (at most kFitSettleMs), the sizes it reports
    // are its answers to earlier requests, not the user's resizes. A fit
    // the window manager's late answers undid by then is asked for once more.
    // In full screen, where the window fills the screen and the picture
    // fits itself into it, the last fit asked for waits until the window
    // leaves full screen.
    void fitTo(const QRect& frame);
    // The window's resizes reach the frame here, after its layout.
    void windowResized();
    // And the changes of its state (full screen, minimised).
    void windowStateChanged(Qt::WindowStates oldState);
    // The permission notice over the picture; the window grows to
    // `minimumSize` while it shows.
    void setAlertShown(bool shown, QSize minimumSize);
    void setRecordEnabled(bool enabled);

    bool isRecording() const { return m_isRecording; }
    bool isPausing() const { return m_isPausing; }
    // The state and how the record, pause and touch-bar buttons show it.
    void setRecording(bool recording);
    void setPausing(bool pausing);
    // While recording and not pausing, the plot takes the sound's level.
    void showLevel(const QByteArray& samples);
    // The elapsed time in the control bar, the status item (as `statusKind`)
    // and the strip.
    void showRecordTime(float duration, int statusKind);
    // The strip's time alone.
    void showStripTime(float duration);

    // The slider's moves reach `apply` once they have turned the sound off
    // (below the muted level) or on again (above it). The sound starts on
    // at full volume, the slider and its button disabled.
    void setUpVolume(VolumeHander apply);
    bool audioEnable() const { return m_audioEnable; }
    void setAudioEnable(bool enable);
    float latestVolume() const { return m_latestVolume; }
    // Full volume, sound on.
    void resetVolume();
    // The sound button: off keeps the slider's value for the next on.
    // Answers the slider's new value.
    float toggleSound();
    void setVolumeControlsEnabled(bool enabled);

    // The setting menu (owned from now on): `chosen` hears its choices, and
    // its button's images dim while it is open.
    void setSettingMenu(std::unique_ptr<PopMenuWindow> menu, ChosenHander chosen);
    PopMenuWindow* settingMenu() const { return m_settingMenu.get(); }
    // Opens the menu at its button, or closes it.
    void toggleSettingMenu();
    void hideSettingMenu();

    // The strip's bar, asking `delegate` for `identifier`, made once.
    platform::TouchBar* touchBar(platform::TouchBarDelegate* delegate, const QString& identifier);
    static std::unique_ptr<platform::TouchBar> makeTouchBar(platform::TouchBarDelegate* delegate,
                                                            const QString& identifier);
    // The strip as the touch bar's item for `identifier`.
    std::unique_ptr<platform::TouchBarItem> makeTouchBarItem(const QString& identifier);

private:
    void setUpWindow();
    void setUpTitleBar();
    void setUpControlBar();
    void setSettingImagesDimmed(bool dimmed);
    bool awaitsFit() const;
    void applyFit();

    QPointer<QWidget> m_window;
    RecorderFormControls m_controls;
    TitleBar* m_titleBar = nullptr;
    RecorderBarHover* m_barHover = nullptr;
    std::unique_ptr<PopMenuWindow> m_settingMenu;
    std::unique_ptr<platform::TouchBar> m_touchBar;
    std::vector<platform::ObserverToken> m_observers;
    ShapeRule m_shapeRule;
    // The fit the window manager has not applied yet, and how long it may take.
    QSize m_pendingFit;
    QDeadlineTimer m_fitDeadline;
    QRect m_fitFrame; // the last fit asked for
    bool m_fitRetried = false;
    bool m_fitAfterFullScreen = false;
    bool m_isRecording = false;
    bool m_isPausing = false;
    bool m_audioEnable = true;
    float m_latestVolume = 1.0f;
};

} // namespace app
