#include "app/ui/DrawAlertWindow.h"

#include "ui_DrawAlertWindow.h"

#include "app/ui/CalloutWindowSetUp.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

using platform::MouseEvent;
using platform::MouseEventKind;

namespace {

constexpr int kTimeoutMs = 5000;

QPointer<DrawAlertWindow>& currentDrawAlert()
{
    static QPointer<DrawAlertWindow> tip;
    return tip;
}

} // namespace

DrawAlertWindow* DrawAlertWindow::window()
{
    return new DrawAlertWindow;
}

DrawAlertWindow* DrawAlertWindow::currentTip()
{
    return currentDrawAlert();
}

DrawAlertWindow::DrawAlertWindow() : ui(std::make_unique<Ui::DrawAlertWindow>())
{
    ui->setupUi(this);
    setUpCalloutWindow(this, ui->colorBGView, ui->arrowIV);
    setAttribute(Qt::WA_DeleteOnClose);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &DrawAlertWindow::hidden);

    setLayer(ui->knowBGView, Layer{QColor(Qt::white), 2, 0, {}});
    setLayer(ui->confirmBtn, Layer{});
    ui->titleLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 14));
    ui->messageLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 13));
    ui->confirmBtn->setFont(UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 13));
    setTextColor(ui->titleLbl, Qt::white);
    QColor message(Qt::white);
    message.setAlphaF(0.87f);
    setTextColor(ui->messageLbl, message);
    setTextColor(ui->confirmBtn, HexColors::accentColor());
    connect(ui->confirmBtn, &QPushButton::clicked, this, &DrawAlertWindow::confirmBtnClick);
    addMonitors();
}

DrawAlertWindow::~DrawAlertWindow()
{
    if (currentDrawAlert() == this)
        currentDrawAlert() = nullptr;
}

QRectF DrawAlertWindow::frameForAnchor(const QRectF& anchor, const QSizeF& size)
{
    return QRectF(anchor.center().x() - 25, anchor.y() - size.height(), size.width(), size.height());
}

bool DrawAlertWindow::isInsideContent(const QPointF& global) const
{
    return ui->contendView->rect().contains(ui->contendView->mapFromGlobal(global).toPoint());
}

void DrawAlertWindow::addMonitors()
{
    // Both monitors act only while the tip is shown: before it is shown no
    // click can be "elsewhere".
    QPointer<DrawAlertWindow> self(this);
    m_localMonitor =
        platform::MouseEventMonitor::addLocalMonitor(MouseEventKind::LeftUp, [self](const MouseEvent& event) {
            if (self && self->isVisible() && !self->isInsideContent(event.globalPos))
                self->hidden();
            return false;
        });
    m_globalMonitor = platform::MouseEventMonitor::addGlobalMonitor(
        MouseEventKind::LeftDown, [self](const MouseEvent& event) {
            if (self && self->isVisible() && !self->isInsideContent(event.globalPos))
                self->hidden();
        });
}

void DrawAlertWindow::showForView(QWidget* view)
{
    if (DrawAlertWindow* previous = currentDrawAlert(); previous && previous != this)
        previous->hidden();
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(true, kAlertWindowDrawKey);
    defaults.synchronize();
    setWindowFrame(this, frameForAnchor(viewRectInScreen(view), QSizeF(size())));
    m_reported = false;
    // Attached before it shows, so that it maps above its window.
    QWidget* parent = view ? view->window() : nullptr;
    ChildWindows::addChildWindow(parent, this);
    m_pWindow = parent;
    show();
    currentDrawAlert() = this;
    m_timeout.start(kTimeoutMs);
}

void DrawAlertWindow::confirmBtnClick()
{
    hidden();
}

void DrawAlertWindow::hidden()
{
    // Once per showing: the timeout that follows an earlier dismissal is
    // cancelled here, and any other late call reports nothing.
    if (m_disapperHandle && !m_reported) {
        m_reported = true;
        const auto handle = m_disapperHandle;
        handle();
    }
    m_localMonitor.reset();
    m_globalMonitor.reset();
    m_timeout.stop();
    if (m_pWindow)
        ChildWindows::removeChildWindow(m_pWindow, this);
    m_pWindow = nullptr;
    WindowPresentation::closeAndRelease(this);
    if (currentDrawAlert() == this)
        currentDrawAlert() = nullptr;
}

QWidget* DrawAlertWindow::contendView() const
{
    return ui->contendView;
}
QWidget* DrawAlertWindow::colorBGView() const
{
    return ui->colorBGView;
}
QWidget* DrawAlertWindow::knowBGView() const
{
    return ui->knowBGView;
}
QPushButton* DrawAlertWindow::confirmBtn() const
{
    return ui->confirmBtn;
}

} // namespace app
