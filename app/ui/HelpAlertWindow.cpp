#include "app/ui/HelpAlertWindow.h"

#include "ui_HelpAlertWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/ControlFitting.h"
#include "app/ui/ControlText.h"
#include "app/ui/LinkCallout.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Localized.h"

#include <QTimer>

namespace app {

using platform::MouseEvent;
using platform::MouseEventKind;

namespace {

QPointer<HelpAlertWindow>& currentHelpAlert()
{
    static QPointer<HelpAlertWindow> tip;
    return tip;
}

} // namespace

std::unique_ptr<HelpAlertWindow> HelpAlertWindow::window()
{
    return std::unique_ptr<HelpAlertWindow>(new HelpAlertWindow);
}

HelpAlertWindow* HelpAlertWindow::currentTip()
{
    return currentHelpAlert();
}

HelpAlertWindow::HelpAlertWindow() : ui(std::make_unique<Ui::HelpAlertWindow>())
{
    ui->setupUi(this);
    LinkCallout::setUp(this, ui->contentView, ui->imageIV, ui->alertLbl, ui->moreBtn);
    setWindowLevel(this, kMainMenuWindowLevel);
    connect(ui->moreBtn, &QPushButton::clicked, this, &HelpAlertWindow::moreAction);

    setMoreTitle(platform::localized("Learn More"));
    setMoreHander(nullptr);
}

HelpAlertWindow::~HelpAlertWindow()
{
    removeMonitors();
    if (m_pWindow)
        ChildWindows::removeChildWindow(m_pWindow, this);
}

HelpAlertWindow::Placement HelpAlertWindow::placementFor(const QRectF& anchor, const QRectF& screenArea,
                                                         const QSizeF& size, qreal arrowWidth)
{
    const qreal w = size.width();
    const qreal centre = anchor.center().x();
    const qreal y = anchor.y() - size.height();
    const bool roomLeft = centre - screenArea.x() >= w / 2;
    const bool roomRight = screenArea.x() + screenArea.width() - centre >= w / 2;
    if (roomLeft && roomRight)
        return {Side::Centred, QPointF(centre - w / 2, y), w / 2 - arrowWidth / 2};
    if (!roomLeft)
        return {Side::LeftEdge, QPointF(anchor.x() - 10, y), 10};
    return {Side::RightEdge, QPointF(anchor.x() + anchor.width() - w + 10, y), w - 10 - arrowWidth};
}

void HelpAlertWindow::setAlertString(const std::optional<QString>& message)
{
    m_alertString = message.value_or(QStringLiteral(" "));
    m_attrAlertString.reset();
    applyMessage();
}

void HelpAlertWindow::setAttrAlertString(const std::optional<AttributedString>& message)
{
    m_attrAlertString = message.value_or(AttributedString());
    applyMessage();
}

void HelpAlertWindow::applyMessage()
{
    // A styled message is measured by its plain text, then shown styled.
    const QString plain = m_attrAlertString ? m_attrAlertString->string() : m_alertString;
    setPlainStringValue(ui->alertLbl, plain);
    const qreal fitted =
        aspectFitSizeInSize(ui->alertLbl, QSizeF(kUnboundedLength, ui->alertLbl->height())).width();
    if (m_attrAlertString)
        setAttributedStringValue(ui->alertLbl, *m_attrAlertString);
    LinkCallout::fitToMessage(this, ui->contentView, ui->imageIV, ui->alertLbl, ui->moreBtn, fitted);
}

void HelpAlertWindow::setMoreHander(std::function<void()> hander)
{
    m_moreHander = std::move(hander);
    ui->moreBtn->setHidden(!m_moreHander);
    applyMessage();
}

void HelpAlertWindow::setMoreTitle(const std::optional<QString>& title)
{
    m_moreTitle = title.value_or(QString());
    LinkCallout::setLinkTitle(ui->moreBtn, m_moreTitle);
}

void HelpAlertWindow::moreAction()
{
    if (m_moreHander) {
        const auto hander = m_moreHander;
        hander();
    }
}

void HelpAlertWindow::showForView(QWidget* view)
{
    if (HelpAlertWindow* previous = currentHelpAlert(); previous && previous != this)
        previous->hidden();
    const QSizeF size(this->size());
    const Placement placement =
        placementFor(viewRectInScreen(view), visibleFrameOfScreen(view), size, ui->imageIV->width());
    ui->imageIV->move(qRound(placement.arrowX), ui->imageIV->y());
    setWindowFrame(this, QRectF(placement.origin, size));
    // Attached before it shows, so that it maps above its window.
    QWidget* parent = view ? view->window() : nullptr;
    ChildWindows::addChildWindow(parent, this);
    m_pWindow = parent;
    show();
    addMonitors();
    currentHelpAlert() = this;
}

bool HelpAlertWindow::hitsLink(const MouseEvent& event) const
{
    return LinkCallout::linkContains(ui->moreBtn, event.globalPos);
}

void HelpAlertWindow::addMonitors()
{
    QPointer<HelpAlertWindow> self(this);
    if (!m_localMonitor.isActive()) {
        m_localMonitor = platform::MouseEventMonitor::addLocalMonitor(
            MouseEventKind::LeftDown | MouseEventKind::LeftUp, [self](const MouseEvent& event) {
                if (!self)
                    return false;
                const bool onLink = self->hitsLink(event);
                // A press elsewhere, or a release on the link, hides the tip
                // once the event has been handled, so the link still gets
                // its click.
                const bool leaves = event.kind == MouseEventKind::LeftDown ? !onLink : onLink;
                if (leaves) {
                    QTimer::singleShot(0, self, [self] {
                        if (self)
                            self->hidden();
                    });
                }
                return false;
            });
    }
    if (!m_globalMonitor.isActive()) {
        m_globalMonitor = platform::MouseEventMonitor::addGlobalMonitor(MouseEventKind::LeftDown,
                                                                        [self](const MouseEvent&) {
                                                                            if (self)
                                                                                self->hidden();
                                                                        });
    }
}

void HelpAlertWindow::removeMonitors()
{
    m_localMonitor.reset();
    m_globalMonitor.reset();
}

void HelpAlertWindow::hidden()
{
    if (m_hander) {
        const auto hander = std::move(m_hander);
        m_hander = nullptr;
        hander();
    }
    removeMonitors();
    if (m_pWindow)
        ChildWindows::removeChildWindow(m_pWindow, this);
    hide();
    m_pWindow = nullptr;
    if (currentHelpAlert() == this)
        currentHelpAlert() = nullptr;
}

QLabel* HelpAlertWindow::alertLbl() const
{
    return ui->alertLbl;
}
QPushButton* HelpAlertWindow::moreBtn() const
{
    return ui->moreBtn;
}
QLabel* HelpAlertWindow::imageIV() const
{
    return ui->imageIV;
}

} // namespace app
