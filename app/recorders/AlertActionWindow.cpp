#include "app/recorders/AlertActionWindow.h"

#include "ui_AlertActionWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/LinkCallout.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Localized.h"

namespace app {

using platform::MouseEvent;
using platform::MouseEventKind;

namespace {

QPointer<AlertActionWindow>& currentAlertActionWindow()
{
    static QPointer<AlertActionWindow> notice;
    return notice;
}

} // namespace

AlertActionWindow* AlertActionWindow::window()
{
    return new AlertActionWindow;
}

AlertActionWindow* AlertActionWindow::currentAlert()
{
    return currentAlertActionWindow();
}

AlertActionWindow::AlertActionWindow() : ui(std::make_unique<Ui::AlertActionWindow>())
{
    ui->setupUi(this);
    LinkCallout::setUp(this, ui->contentView, ui->imageIV, ui->alertLbl, ui->moreBtn);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowLevel(this, kMainMenuWindowLevel);
    m_autoHideTimer.setSingleShot(true);
    // Three seconds, not the 5 % earlier that a coarse timer allows.
    m_autoHideTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_autoHideTimer, &QTimer::timeout, this, &AlertActionWindow::hidden);
    connect(ui->moreBtn, &QPushButton::clicked, this, &AlertActionWindow::moreAction);

    // A click released anywhere in the program hides a shown notice, but on
    // its own link, which then gets its click; so does a click in another
    // program. Both pass the click on.
    QPointer<AlertActionWindow> self(this);
    m_localMonitor =
        platform::MouseEventMonitor::addLocalMonitor(MouseEventKind::LeftUp, [self](const MouseEvent& event) {
            if (self && self->isVisible() && !self->hitsLink(event) && !self->hitsToggleControl(event))
                self->hidden();
            return false;
        });
    m_globalMonitor =
        platform::MouseEventMonitor::addGlobalMonitor(MouseEventKind::LeftDown, [self](const MouseEvent&) {
            if (self && self->isVisible())
                self->hidden();
        });

    setMoreTitle(platform::localized("Learn More"));
    setMoreHander(nullptr);
}

AlertActionWindow::~AlertActionWindow()
{
    if (m_pWindow)
        ChildWindows::removeChildWindow(m_pWindow, this);
}

void AlertActionWindow::setAlertString(const std::optional<QString>& message)
{
    m_alertString = message.value_or(QStringLiteral(" "));
    applyMessage();
}

void AlertActionWindow::applyMessage()
{
    ui->alertLbl->setText(m_alertString);
    const qreal fitted = boundingSizeForText(m_alertString, ui->alertLbl->font(),
                                             QSizeF(kUnboundedLength, ui->alertLbl->height()))
                             .width();
    LinkCallout::fitToMessage(this, ui->contentView, ui->imageIV, ui->alertLbl, ui->moreBtn, fitted);
}

void AlertActionWindow::setMoreTitle(const std::optional<QString>& title)
{
    m_moreTitle = title.value_or(QString());
    LinkCallout::setLinkTitle(ui->moreBtn, m_moreTitle);
}

void AlertActionWindow::setMoreHander(std::function<void()> hander)
{
    m_moreHander = std::move(hander);
    ui->moreBtn->setHidden(!m_moreHander);
    applyMessage();
}

void AlertActionWindow::showForView(QWidget* view)
{
    if (AlertActionWindow* previous = currentAlertActionWindow(); previous && previous != this)
        previous->hidden();
    const QRectF anchor = viewRectInScreen(view);
    const QSizeF size(this->size());
    ui->imageIV->move((width() - ui->imageIV->width()) / 2, ui->imageIV->y());
    setWindowFrame(this,
                   QRectF(QPointF(anchor.center().x() - size.width() / 2, anchor.y() - size.height()), size));
    // Attached before it shows, so that it maps above its window.
    QWidget* parent = view ? view->window() : nullptr;
    ChildWindows::addChildWindow(parent, this);
    m_pWindow = parent;
    show();
    m_autoHideTimer.start(kAutoHideMilliseconds);
    currentAlertActionWindow() = this;
}

void AlertActionWindow::hidden()
{
    // Once gone it is only waiting to be released.
    if (m_gone)
        return;
    m_gone = true;
    if (m_hander) {
        const auto hander = m_hander;
        hander();
    }
    m_autoHideTimer.stop();
    if (m_pWindow)
        ChildWindows::removeChildWindow(m_pWindow, this);
    m_pWindow = nullptr;
    if (currentAlertActionWindow() == this)
        currentAlertActionWindow() = nullptr;
    WindowPresentation::closeAndRelease(this);
}

void AlertActionWindow::moreAction()
{
    if (m_moreHander) {
        const auto hander = m_moreHander;
        hander();
    }
}

bool AlertActionWindow::hitsLink(const MouseEvent& event) const
{
    return LinkCallout::linkContains(ui->moreBtn, event.globalPos);
}

bool AlertActionWindow::hitsToggleControl(const MouseEvent& event) const
{
    return m_toggleControl && m_toggleControl->isVisible() &&
           m_toggleControl->rect().contains(m_toggleControl->mapFromGlobal(event.globalPos).toPoint());
}

QLabel* AlertActionWindow::alertLbl() const
{
    return ui->alertLbl;
}
QPushButton* AlertActionWindow::moreBtn() const
{
    return ui->moreBtn;
}

} // namespace app
