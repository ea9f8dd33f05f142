#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class RecordTimerWindow;
}

namespace app {

class BasePopView;
class TimerInputView;
class TitleBar;

// The "Schedule Recording" window: a clock time at which a recording starts
// by itself ("Start Recording Time") and a length after which it stops
// ("Dedudo Recording Length": 30 or 60 minutes, or a custom length from
// hour, minute and second lists), each section with an on/off switch, and
// "Done". It only collects the two values and hands them to `hander`; the
// caller stores them and acts on them. The screen recorder offers both
// sections, the audio recorder only the length.
//
// One window serves the whole process (`window()`), belonging to no caller;
// it keeps its choices between uses. The caller shows it and sets its level; "Done", the close
// button and the caller hide it, and the close button never destroys it.
// Leaving the screen takes it out of the Windows menu. Main thread only.
class RecordTimerWindow : public QWidget
{
    Q_OBJECT

public:
    // Start and length, each -1 for a section switched off.
    using Hander = std::function<void(qint64 start, qint64 length)>;
    using DisapperHander = std::function<void()>;

    // The kinds of length, as `controlType` holds them.
    enum ControlType : quint64 { kCustomControl = 0, kThirtyMinutesControl = 1, kSixtyMinutesControl = 2 };
    static constexpr qint64 kThirtyMinutes = 1800;
    static constexpr qint64 kSixtyMinutes = 3600;

    // The shared window, loaded on the first call and hidden.
    static RecordTimerWindow* window();
    // The shared window when it has been loaded, else null: for callers that
    // only take it away.
    static RecordTimerWindow* loadedWindow();
    ~RecordTimerWindow() override;

    // The start input shows this time of day (-1 shows 00:00:00).
    void setStartTI(qint64 seconds);
    // Seconds of the day entered, or -1 when the start section is not
    // offered or switched off.
    qint64 startTI() const;
    // Selects the custom lists' entries for a length (hours at most 23);
    // the kind of length stays as it is.
    void setDuration(qint64 seconds);
    // The chosen length in seconds (a custom one from the lists' entries),
    // or -1 when the length is switched off.
    qint64 duration() const;

    bool startControlEnabed() const { return m_startControlEnabed; }
    void setStartControlEnabed(bool enabled);
    bool startControlOpened() const { return m_startControlOpened; }
    void setStartControlOpened(bool opened);
    bool durationControlOpened() const { return m_durationControlOpened; }
    void setDurationControlOpened(bool opened);
    quint64 controlType() const { return m_controlType; }
    void setControlType(quint64 type);

    // Called by "Done".
    void setHander(Hander hander) { m_hander = std::move(hander); }
    // Called when the user closes the window with its close button.
    void setDisapperHander(DisapperHander hander) { m_disapperHander = std::move(hander); }

    // Stacks the shown sections and fits the window's height to them.
    void updateViews();

    // The controls' actions; each first closes the lists' menus.
    void startCVOpenAction();
    void durationOpenAction();
    void min30Action();
    void min60Action();
    void customAction();
    void doneAction();
    // The close button: hides the window, tells the disappear handler, and
    // refuses the close.
    bool windowShouldClose();

    QLabel* titleLbl() const;
    QPushButton* startCTSwitch() const;
    QPushButton* durationCrontrolSwitch() const;
    QLabel* durationCrontrolTitleLbl() const;
    TimerInputView* startTIInputView() const;
    QPushButton* min30Btn() const;
    QPushButton* min60Btn() const;
    QPushButton* customBtn() const;
    QWidget* customTimeView() const;
    BasePopView* hourPopView() const;
    BasePopView* minPopView() const;
    BasePopView* secPopView() const;
    QPushButton* doneBtn() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    RecordTimerWindow();
    void setUpTitleBar();
    void setUpStartSection();
    void setUpLengthSection();
    void setUpDoneRow();
    void setUpLists();
    void closeLists();
    // Puts a section's switch 10 points right of its title's text.
    static void placeSwitchAfterTitle(QPushButton* toggle, const QLabel* title);

    std::unique_ptr<Ui::RecordTimerWindow> ui;
    TitleBar* m_titleBar = nullptr;
    bool m_startControlEnabed = false;
    bool m_startControlOpened = false;
    bool m_durationControlOpened = false;
    quint64 m_controlType = kThirtyMinutesControl;
    Hander m_hander;
    DisapperHander m_disapperHander;
};

} // namespace app
