#include "app/recorders/ScreenRecordDiskAlertWindow.h"

#include "ui_ScreenRecordDiskAlertWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Localized.h"

namespace app {

namespace {

// The message of each kind; none for a kind the alert does not know.
const char* diskAlertMessage(qint64 alertType)
{
    switch (alertType) {
    case 1:
        // A placeholder: the caller puts in the numbers (alertMemoryString).
        return "The remaining disk space is xxGB. Under the current recording quality selection, you can "
               "record for about xx hours. If you need to change the recording quality, please go to "
               "Preferences to modify.";
    case 2:
        return "Recording has been paused due to insufficient storage space. You can go to Preferences to "
               "change the storage location.";
    case 3:
        return "The current disk space is less than 700MB, and recording cannot be performed.";
    default:
        return nullptr;
    }
}

} // namespace

ScreenRecordDiskAlertWindow* ScreenRecordDiskAlertWindow::window()
{
    return new ScreenRecordDiskAlertWindow;
}

ScreenRecordDiskAlertWindow::ScreenRecordDiskAlertWindow()
    : ui(std::make_unique<Ui::ScreenRecordDiskAlertWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowLevel(this, kMainMenuWindowLevel);
    setLayer(this, Layer{HexColors::hex("#36353D"), 0, 0, {}});

    const QColor accent = HexColors::accentColor();
    const QFont buttonFont = UiFonts::boldSystem(14);
    setLayer(ui->cancelBtn, Layer{QColor(Qt::transparent), 6, 1, accent});
    ui->cancelBtn->setFont(buttonFont);
    setTextColor(ui->cancelBtn, accent);
    ui->cancelBtn->setText(platform::localized("Exit Recording"));
    setLayer(ui->sureBtn, Layer{accent, 6, 0, {}});
    ui->sureBtn->setFont(buttonFont);
    setTextColor(ui->sureBtn, Qt::white);

    setLayer(ui->lineView, Layer{QColor(Qt::black), 0, 0, {}});
    setAlphaValue(ui->lineView, 0.5);

    ui->mainTextLabel->setFont(UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 16));
    setTextColor(ui->mainTextLabel, Qt::white);
    ui->mainTextLabel->setText(platform::localized("Note"));
    ui->subTextLabel->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 14));
    QColor message(Qt::white);
    message.setAlphaF(0.87f);
    setTextColor(ui->subTextLabel, message);

    connect(ui->cancelBtn, &QPushButton::clicked, this, &ScreenRecordDiskAlertWindow::cancelBtnClick);
    connect(ui->sureBtn, &QPushButton::clicked, this, &ScreenRecordDiskAlertWindow::sureBtnClick);
}

ScreenRecordDiskAlertWindow::~ScreenRecordDiskAlertWindow() = default;

void ScreenRecordDiskAlertWindow::setAlertType(qint64 alertType)
{
    m_alertType = alertType;
    const char* message = diskAlertMessage(alertType);
    if (!message)
        return;
    const bool estimate = alertType == 1;
    ui->cancelBtn->setVisible(estimate);
    ui->sureBtn->setText(platform::localized(estimate ? "Continue Recording" : "OKey"));
    ui->subTextLabel->setText(platform::localized(message));
}

void ScreenRecordDiskAlertWindow::alertMemoryString(const QString& text)
{
    ui->subTextLabel->setText(text);
}

void ScreenRecordDiskAlertWindow::showAlert()
{
    resize(kWidth, kHeight);
    centerWindow(this);
    show();
}

void ScreenRecordDiskAlertWindow::showForView(QWidget* view)
{
    const QRectF over = viewRectInScreen(view);
    setWindowFrame(this, QRectF(over.center().x() - kWidth / 2.0, over.center().y() - 104, kWidth, kHeight));
    show();
    ChildWindows::addChildWindow(view ? view->window() : nullptr, this);
}

void ScreenRecordDiskAlertWindow::report(qint64 code)
{
    if (m_btnClickHandle) {
        // A copy, so that a handler that installs another one runs to its end.
        const BtnClickHandle handle = m_btnClickHandle;
        handle(code);
    }
}

void ScreenRecordDiskAlertWindow::cancelBtnClick()
{
    hide();
    report(ExitCode);
}

void ScreenRecordDiskAlertWindow::sureBtnClick()
{
    hide();
    if (m_alertType == 1)
        report(ContinueCode);
    else if (m_alertType == 2 || m_alertType == 3)
        report(OkeyCode);
}

QLabel* ScreenRecordDiskAlertWindow::mainTextLabel() const
{
    return ui->mainTextLabel;
}
QLabel* ScreenRecordDiskAlertWindow::subTextLabel() const
{
    return ui->subTextLabel;
}
QPushButton* ScreenRecordDiskAlertWindow::cancelBtn() const
{
    return ui->cancelBtn;
}
QPushButton* ScreenRecordDiskAlertWindow::sureBtn() const
{
    return ui->sureBtn;
}
QWidget* ScreenRecordDiskAlertWindow::lineView() const
{
    return ui->lineView;
}

} // namespace app
