#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class ScreenRecordDiskAlertWindow;
}

namespace app {

// The small dark alert about free disk space around a recording. Kind 1
// estimates how long the user can still record ("Exit Recording" reports 0,
// "Continue Recording" 1); kind 2 says the recording paused because the disk
// is full; kind 3 says recording cannot start. Kinds 2 and 3 have one
// "OKey" button, which reports 2. The alert only shows the texts and reports
// the button: when to show which kind, with which numbers, is its caller's
// (DiskSpaceRules).
//
// Use: `window()`, `showAlert` or `showForView`, `setAlertType`, optionally
// `alertMemoryString`, `setBtnClickHandle`. A button press only hides the
// alert. Every `window()` is a new alert, owned by the caller, who deletes
// it once done with it. Main thread only.
class ScreenRecordDiskAlertWindow : public QWidget
{
    Q_OBJECT

public:
    enum Code : qint64 { ExitCode = 0, ContinueCode = 1, OkeyCode = 2 };
    using BtnClickHandle = std::function<void(qint64 code)>;

    static ScreenRecordDiskAlertWindow* window();
    ~ScreenRecordDiskAlertWindow() override;

    // Kinds 1 to 3 set the texts and buttons; any other kind is stored and
    // changes nothing else.
    void setAlertType(qint64 alertType);
    qint64 alertType() const { return m_alertType; }
    // Replaces the message, as the caller does for a text with computed numbers.
    void alertMemoryString(const QString& text);
    void setBtnClickHandle(BtnClickHandle handle) { m_btnClickHandle = std::move(handle); }

    // Shows the alert alone, centred on the main display.
    void showAlert();
    // Shows the alert centred over `view`, as a child window of the view's
    // window, so that it moves with it.
    void showForView(QWidget* view);

    void cancelBtnClick();
    void sureBtnClick();

    static constexpr int kWidth = 572;
    static constexpr int kHeight = 248;

    QLabel* mainTextLabel() const;
    QLabel* subTextLabel() const;
    QPushButton* cancelBtn() const;
    QPushButton* sureBtn() const;
    QWidget* lineView() const;

private:
    ScreenRecordDiskAlertWindow();
    void report(qint64 code);

    std::unique_ptr<Ui::ScreenRecordDiskAlertWindow> ui;
    qint64 m_alertType = 0;
    BtnClickHandle m_btnClickHandle;
};

} // namespace app
