#include "app/ui/MenuAlertWindow.h"

#include "ui_MenuAlertWindow.h"

#include "app/ui/AlertButtons.h"
#include "app/ui/CalloutWindowSetUp.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>

namespace app {

namespace {

const QString kShowMenuAlertKey = QStringLiteral("ShowMenuAlert");
constexpr int kDismissalMs = 3000;
constexpr qreal kPadding = 12;

QPointer<MenuAlertWindow>& sharedMenuAlert()
{
    static QPointer<MenuAlertWindow> tip;
    return tip;
}

} // namespace

MenuAlertWindow* MenuAlertWindow::window()
{
    if (!sharedMenuAlert())
        sharedMenuAlert() = new MenuAlertWindow;
    return sharedMenuAlert();
}

MenuAlertWindow::MenuAlertWindow() : ui(std::make_unique<Ui::MenuAlertWindow>())
{
    ui->setupUi(this);
    setUpCalloutWindow(this, ui->contentView, ui->arrowIV);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowLevel(this, kMainMenuWindowLevel);
    m_dismissal.setSingleShot(true);
    connect(&m_dismissal, &QTimer::timeout, this, &MenuAlertWindow::hiddenAction);

    setTextColor(ui->alertLbl, Qt::white);
    ui->alertLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 14));

    AlertButtons::styleTipButton(ui->closeBtn, platform::localized("OK"));
    connect(ui->closeBtn, &QPushButton::clicked, this, &MenuAlertWindow::hiddenAction);

    setAlertString(platform::localized("Click here to stop recording"));
}

MenuAlertWindow::~MenuAlertWindow() = default;

QRectF MenuAlertWindow::frameForAnchor(const QRectF& anchor, const QSizeF& size)
{
    return QRectF(anchor.center().x() - size.width() / 2, anchor.y() - size.height(), size.width(),
                  size.height());
}

QSizeF MenuAlertWindow::sizeForText(const QSizeF& measuredText, const QSizeF& chrome)
{
    return QSizeF(measuredText.width() + 4 + chrome.width(), measuredText.height() + 4 + chrome.height());
}

void MenuAlertWindow::setAlertString(const QString& text)
{
    m_alertString = text;
    const QFont font = UiFonts::named(QStringLiteral("Helvetica Neue"), 14);
    const QSizeF chrome(width() - ui->alertLbl->width(), height() - ui->alertLbl->height());
    const QSizeF measured = boundingSizeForText(text, font, QSizeF(kUnboundedLength, ui->alertLbl->height()));
    const QSizeF size = sizeForText(measured, chrome);
    // The tip keeps its centre while it grows or shrinks.
    const QRectF frame = windowFrame(this);
    const QPointF centre = frame.center();
    setWindowFrame(this, QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                                size.height()));
    ui->alertLbl->resize(qRound(size.width() - chrome.width()), qRound(size.height() - chrome.height()));
    ui->alertLbl->setText(text);
    layoutContent();
}

void MenuAlertWindow::layoutContent()
{
    // Arrow on top; the panel below it holds the text and, at its right, the
    // button, both centred vertically.
    const int arrowHeight = ui->arrowIV->height() - 7;
    ui->contentView->setGeometry(0, arrowHeight, width(), height() - arrowHeight);
    const int panelHeight = ui->contentView->height();
    ui->alertLbl->move(int(kPadding), (panelHeight - ui->alertLbl->height()) / 2);
    ui->closeBtn->move(width() - int(kPadding) - ui->closeBtn->width(),
                       (panelHeight - ui->closeBtn->height()) / 2);
    ui->arrowIV->move((width() - ui->arrowIV->width()) / 2, 0);
}

void MenuAlertWindow::showForMenu(QSystemTrayIcon* statusItem)
{
    showForMenu(statusItem, nullptr);
}

void MenuAlertWindow::showForMenu(QSystemTrayIcon* statusItem, QWidget*)
{
    if (MenuAlertWindow* previous = sharedMenuAlert(); previous && previous != this)
        previous->hidden();
    sharedMenuAlert() = nullptr;

    auto& defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kShowMenuAlertKey) || QGuiApplication::screens().size() >= 2) {
        if (m_hander) {
            const Hander hander = m_hander;
            hander();
        }
        // Neither shown nor shared, the tip has no further use.
        WindowPresentation::closeAndRelease(this);
        return;
    }
    defaults.setBool(true, kShowMenuAlertKey);
    defaults.synchronize();

    const QRectF anchor = statusItem ? screenRectFromGlobal(QRectF(statusItem->geometry())) : QRectF();
    setWindowFrame(this, frameForAnchor(anchor, QSizeF(size())));
    show();
    m_dismissal.start(kDismissalMs);
    sharedMenuAlert() = this;
}

void MenuAlertWindow::hiddenAction()
{
    m_dismissal.stop();
    if (m_hander) {
        const Hander hander = m_hander;
        hander();
    }
    release();
}

void MenuAlertWindow::hidden()
{
    // A dismissal still pending would later close whatever tip is shown then.
    m_dismissal.stop();
    sharedMenuAlert() = nullptr;
    WindowPresentation::closeAndRelease(this);
}

void MenuAlertWindow::release()
{
    if (sharedMenuAlert() == this)
        sharedMenuAlert() = nullptr;
    WindowPresentation::closeAndRelease(this);
}

QLabel* MenuAlertWindow::alertLbl() const
{
    return ui->alertLbl;
}
QPushButton* MenuAlertWindow::closeBtn() const
{
    return ui->closeBtn;
}

} // namespace app
