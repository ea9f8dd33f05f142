#include "app/ui/ClosedAlertWindow.h"

#include "ui_ClosedAlertWindow.h"

#include "app/ui/AlertButtons.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/MenuAlertWindow.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowDragArea.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QtMath>

namespace app {

namespace {

const QString kUseCheckContinueKey = QStringLiteral("kUseCheckContinueKey");

QPointer<ClosedAlertWindow>& sharedClosedAlert()
{
    static QPointer<ClosedAlertWindow> warning;
    return warning;
}

QVariant storedChoice()
{
    return platform::UserDefaults::standardUserDefaults().objectForKey(kUseCheckContinueKey);
}

qreal titleWidth(const QString& title, const QFont& font, qreal height)
{
    return boundingSizeForText(title, font, QSizeF(1000, height)).width();
}

} // namespace

ClosedAlertWindow* ClosedAlertWindow::window()
{
    if (!sharedClosedAlert())
        sharedClosedAlert() = new ClosedAlertWindow;
    return sharedClosedAlert();
}

bool ClosedAlertWindow::didChooseContinue()
{
    const QVariant choice = storedChoice();
    return choice.isValid() && choice.toBool();
}

bool ClosedAlertWindow::didChoosePause()
{
    const QVariant choice = storedChoice();
    return choice.isValid() && !choice.toBool();
}

qreal ClosedAlertWindow::buttonWidthFor(qreal titleWidth)
{
    return AlertButtons::widthFor(titleWidth);
}

ClosedAlertWindow::ClosedAlertWindow() : ui(std::make_unique<Ui::ClosedAlertWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(platform::localized("Window Recording"));
    setLayer(ui->contentView, Layer{HexColors::hex("#29272E"), 8, 0, {}});
    WindowDragArea::install(ui->contentView);
    setWindowLevel(this, kMainMenuWindowLevel);

    const QString dontShow = platform::localized("Don't show next time");
    QColor faint(Qt::white);
    faint.setAlphaF(0.6f);
    const QFont checkFont = UiFonts::ownOr(ui->checkBtn, UiFonts::named(QStringLiteral("Helvetica"), 12));
    setAttributedTitle(ui->checkBtn, AttributedString(dontShow, TextAttributes{.font = checkFont,
                                                                               .foregroundColor = faint,
                                                                               .alignment = Qt::AlignLeft,
                                                                               .lineSpacing = 0}));
    setLayer(ui->checkBtn, Layer{});
    ui->checkBtn->setIconSize(QSize(14, 14));
    const int checkWidth = 14 + 6 + qCeil(titleWidth(dontShow, checkFont, 15));
    ui->checkBtn->resize(checkWidth, ui->checkBtn->height());

    AlertButtons::styleConfirmAndCancel(ui->continueBtn, platform::localized("Resume Recording"),
                                        ui->cancelBtn, platform::localized("Close"));
    AlertButtons::styleCloseButton(ui->closeBtn);

    ui->alertLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 14));
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    setTextColor(ui->alertLbl, text);
    setAlertString(platform::localized("You are using Window Recording now. If you minimize the target "
                                       "window, it will cause recording failure. "
                                       "Your recording paused automatically, we recommended that you restore "
                                       "the target window and resume recording."));

    connect(ui->continueBtn, &QPushButton::clicked, this, &ClosedAlertWindow::installAction);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &ClosedAlertWindow::hiddenAction);
    connect(ui->closeBtn, &QPushButton::clicked, this, &ClosedAlertWindow::closeAction);
    connect(ui->checkBtn, &QPushButton::clicked, this, &ClosedAlertWindow::checkAction);
    setIsCheck(false);
}

ClosedAlertWindow::~ClosedAlertWindow() = default;

void ClosedAlertWindow::setAlertString(const QString& text)
{
    m_alertString = text;
    ui->alertLbl->setText(text);
}

void ClosedAlertWindow::setIsCheck(bool check)
{
    m_isCheck = check;
    ui->checkBtn->setIcon(UiImages::icon(check ? QStringLiteral("ic_checkbox_select.pdf")
                                               : QStringLiteral("ic_checkbox_nor.pdf")));
}

void ClosedAlertWindow::checkAction()
{
    setIsCheck(!m_isCheck);
}

void ClosedAlertWindow::finish(int result)
{
    if (m_isCheck && result != CloseButtonResult) {
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setBool(result == ResumeResult, kUseCheckContinueKey);
        defaults.synchronize();
    }
    if (m_hander) {
        const Hander hander = std::move(m_hander);
        m_hander = nullptr;
        hander(result);
    }
    release();
}

void ClosedAlertWindow::release()
{
    if (sharedClosedAlert() == this)
        sharedClosedAlert() = nullptr;
    close();
    deleteLater();
}

void ClosedAlertWindow::installAction()
{
    finish(ResumeResult);
}

void ClosedAlertWindow::hiddenAction()
{
    finish(CloseResult);
}

void ClosedAlertWindow::closeAction()
{
    finish(CloseButtonResult);
}

void ClosedAlertWindow::showForMenu(QSystemTrayIcon* statusItem)
{
    if (ClosedAlertWindow* previous = sharedClosedAlert(); previous && previous != this)
        previous->hidden();
    sharedClosedAlert() = nullptr;
    const QRectF anchor = statusItem ? screenRectFromGlobal(QRectF(statusItem->geometry())) : QRectF();
    setWindowFrame(this, MenuAlertWindow::frameForAnchor(anchor, QSizeF(size())));
    show();
    sharedClosedAlert() = this;
}

void ClosedAlertWindow::hidden()
{
    sharedClosedAlert() = nullptr;
    close();
    deleteLater();
}

QLabel* ClosedAlertWindow::alertLbl() const
{
    return ui->alertLbl;
}
QPushButton* ClosedAlertWindow::continueBtn() const
{
    return ui->continueBtn;
}
QPushButton* ClosedAlertWindow::cancelBtn() const
{
    return ui->cancelBtn;
}
QPushButton* ClosedAlertWindow::closeBtn() const
{
    return ui->closeBtn;
}
QPushButton* ClosedAlertWindow::checkBtn() const
{
    return ui->checkBtn;
}

} // namespace app
