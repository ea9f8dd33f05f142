#include "app/ui/HelpWindow.h"

#include "ui_HelpWindow.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowMenuEntries.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QPointer>

namespace app {

const char* const HelpWindow::kGuideAddressKey = "https://www.vidlark.com/faq";

namespace {

QPointer<HelpWindow>& sharedHelpWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

std::function<bool(const QUrl&)>& browserOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

} // namespace

HelpWindow* HelpWindow::window()
{
    if (HelpWindow* previous = sharedHelpWindow())
        WindowPresentation::closeAndRelease(previous);
    sharedHelpWindow() = new HelpWindow;
    return sharedHelpWindow();
}

void HelpWindow::setBrowserOpener(std::function<bool(const QUrl&)> opener)
{
    browserOpener() = std::move(opener);
}

bool HelpWindow::staysInGuide(const QUrl& address)
{
    return address.toString(QUrl::FullyEncoded).contains(QLatin1String(kGuideAddressKey));
}

HelpWindow::HelpWindow() : ui(std::make_unique<Ui::HelpWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setLayer(this, Layer{HexColors::hex("#29272E"), 0, 0, {}});
    setWindowLevel(this, kModalPanelWindowLevel);

    m_titleBar = new TitleBar(this);
    const QString title = platform::Bundle::mainBundle().displayName() +
                          QStringLiteral(" %1").arg(platform::localized("User Guide"));
    m_titleBar->titleLbl()->setText(title);
    setWindowTitle(title);

    ui->iconIV->setPixmap(
        UiImages::pixmap(QStringLiteral("AppIcon"), ui->iconIV->size(), devicePixelRatio()));
    ui->messageLbl->setText(platform::localized(
        "The user guide opens in your web browser. If it did not open, open it again here."));
    ui->messageLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 14));
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    setTextColor(ui->messageLbl, text);
    ui->addressLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 12));
    QColor faint(Qt::white);
    faint.setAlphaF(0.5f);
    setTextColor(ui->addressLbl, faint);
    ui->openBtn->setText(platform::localized("Open User Guide"));
    ui->openBtn->setFont(UiFonts::boldSystem(14));
    setLayer(ui->openBtn, Layer{HexColors::accentColor(), 4, 0, {}});
    setTextColor(ui->openBtn, Qt::white);
    connect(ui->openBtn, &QPushButton::clicked, this, [this] { openAddress(m_currentAddress); });

    WindowMenuEntries::shared().addWindowsItem(this, title);
    loadGuide();
}

HelpWindow::~HelpWindow()
{
    WindowMenuEntries::shared().removeWindowsItem(this);
}

void HelpWindow::loadGuide()
{
    // Each language may point at its own guide page.
    m_currentAddress = QUrl(platform::localized(kGuideAddressKey));
    ui->addressLbl->setText(m_currentAddress.toString());
    ui->indicator->show();
    browserOpener()(m_currentAddress);
    ui->indicator->hide();
}

void HelpWindow::openAddress(const QUrl& address)
{
    if (staysInGuide(address)) {
        m_currentAddress = address;
        ui->addressLbl->setText(address.toString());
    }
    browserOpener()(address);
}

void HelpWindow::closeEvent(QCloseEvent* event)
{
    WindowMenuEntries::shared().removeWindowsItem(this);
    QWidget::closeEvent(event);
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_titleBar->setGeometry(0, 0, width(), TitleBar::kHeight);
    ui->conventCV->setGeometry(0, TitleBar::kHeight, width(), height() - TitleBar::kHeight);
}

QLabel* HelpWindow::titleLbl() const
{
    return m_titleBar->titleLbl();
}
QProgressBar* HelpWindow::indicator() const
{
    return ui->indicator;
}
QWidget* HelpWindow::conventCV() const
{
    return ui->conventCV;
}
QPushButton* HelpWindow::openBtn() const
{
    return ui->openBtn;
}

} // namespace app
