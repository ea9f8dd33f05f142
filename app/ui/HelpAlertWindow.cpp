#include "app/ui/HelpAlertWindow.h"

#include "ui_HelpAlertWindow.h"

#include "app/ui/CalloutWindowSetUp.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/ControlFitting.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Localized.h"

#include <QFontMetricsF>
#include <QTimer>
#include <QtMath>

namespace app {

using platform::MouseEvent;
using platform::MouseEventKind;

namespace {

QPointer<HelpAlertWindow>& currentHelpAlert()
{
    static QPointer<HelpAlertWindow> tip;
    return tip;
}

constexpr qreal kHeightWithLink = 100;
constexpr qreal kHeightWithoutLink = 75;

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
    setUpCalloutWindow(this, ui->contentView, ui->imageIV);
    setWindowLevel(this, kMainMenuWindowLevel);
    ui->alertLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 14));
    setTextColor(ui->alertLbl, Qt::white);
    ui->moreBtn->setFont(UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 14));
    setLayer(ui->moreBtn, Layer{});
    setExtraStyleRules(ui->moreBtn, QStringLiteral("text-align:left;"));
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
    const qreal chrome = width() - ui->alertLbl->width();
    // A styled message is measured by its plain text, then shown styled.
    const QString plain = m_attrAlertString ? m_attrAlertString->string() : m_alertString;
    setPlainStringValue(ui->alertLbl, plain);
    const qreal fitted =
        aspectFitSizeInSize(ui->alertLbl, QSizeF(kUnboundedLength, ui->alertLbl->height())).width();
    if (m_attrAlertString)
        setAttributedStringValue(ui->alertLbl, *m_attrAlertString);
    const qreal newWidth = fitted + 4 + chrome;
    const qreal newHeight = ui->moreBtn->isHidden() ? kHeightWithoutLink : kHeightWithLink;
    setWindowFrame(this, QRectF(0, 0, newWidth, newHeight));
    // The panel and the label follow the window's new size.
    ui->contentView->setGeometry(0, ui->imageIV->height() - 7, width(), height() - ui->imageIV->height() + 7);
    ui->alertLbl->resize(qRound(fitted + 4), ui->alertLbl->height());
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
    const QFont font = UiFonts::ownOr(ui->moreBtn, UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 14));
    setAttributedTitle(ui->moreBtn,
                       AttributedString(m_moreTitle, TextAttributes{.font = font,
                                                                    .foregroundColor = QColor(Qt::white),
                                                                    .alignment = Qt::AlignLeft}));
    const qreal width = QFontMetricsF(ui->moreBtn->font()).horizontalAdvance(m_moreTitle);
    ui->moreBtn->resize(qCeil(width) + 2, 25);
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
    if (ui->moreBtn->isHidden())
        return false;
    return ui->moreBtn->rect().contains(ui->moreBtn->mapFromGlobal(event.globalPos).toPoint());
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
