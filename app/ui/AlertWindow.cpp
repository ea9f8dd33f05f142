#include "app/ui/AlertWindow.h"

#include "ui_AlertWindow.h"

#include "app/ui/CalloutWindowSetUp.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/ControlFitting.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Localized.h"

#include <QFontMetricsF>

namespace app {

namespace {

QPointer<AlertWindow>& currentAlertWindow()
{
    static QPointer<AlertWindow> alert;
    return alert;
}

constexpr qreal kTextWidth = 300;
constexpr qreal kButtonMargin = 16;
constexpr qreal kButtonBottom = 12;

} // namespace

AlertWindow* AlertWindow::window()
{
    return new AlertWindow;
}

AlertWindow* AlertWindow::currentAlert()
{
    return currentAlertWindow();
}

AlertWindow::AlertWindow() : ui(std::make_unique<Ui::AlertWindow>())
{
    ui->setupUi(this);
    setUpCalloutWindow(this, ui->contentCV, ui->markIV);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowLevel(this, kMainMenuWindowLevel);
    m_autoHideTimer.setSingleShot(true);
    connect(&m_autoHideTimer, &QTimer::timeout, this, &AlertWindow::hidden);

    ui->titleLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 14));
    ui->alertLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 13));
    setTextColor(ui->titleLbl, Qt::white);
    QColor message(Qt::white);
    message.setAlphaF(0.87f);
    setTextColor(ui->alertLbl, message);
    ui->moreBtn->setFont(UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 14));
    setLayer(ui->moreBtn, Layer{QColor(Qt::white), 4, 0, {}});
    connect(ui->moreBtn, &QPushButton::clicked, this, &AlertWindow::doneAction);

    ui->titleLbl->hide();
    setDoneBtnTitle(platform::localized("OK"));
}

AlertWindow::~AlertWindow()
{
    if (currentAlertWindow() == this)
        currentAlertWindow() = nullptr;
}

AlertWindow::TextLayout AlertWindow::layoutFor(const QSizeF& panelSize,
                                               const std::optional<QSizeF>& titleSize,
                                               const std::optional<QSizeF>& messageSize, qreal buttonHeight)
{
    TextLayout layout;
    qreal offset = 15;
    qreal widest = 0;
    if (titleSize) {
        layout.title = QRectF(16, panelSize.height() - 15 - titleSize->height(), panelSize.width() - 32,
                              titleSize->height());
        offset = titleSize->height() + 20;
        widest = titleSize->width();
    }
    if (messageSize) {
        layout.message = QRectF(16, panelSize.height() - offset - messageSize->height(),
                                panelSize.width() - 32, messageSize->height());
        widest = std::max(widest, messageSize->width());
        offset += messageSize->height() + 5;
    }
    layout.windowSize = QSizeF(widest + 32, buttonHeight + offset + 33);
    return layout;
}

AlertWindow::Placement AlertWindow::placementFor(const QRectF& anchor, const QRectF& screenArea,
                                                 const QSizeF& size, const QSizeF& arrowSize)
{
    const qreal w = size.width();
    const qreal h = size.height();
    Placement placement;
    placement.below = anchor.y() - h > screenArea.y();
    const qreal arrowX = (w - arrowSize.width()) / 2;
    if (placement.below) {
        placement.arrow = QRectF(QPointF(arrowX, h + 4 - arrowSize.height()), arrowSize);
        placement.content = QRectF(0, 3, w, h - 10);
        placement.origin = QPointF(anchor.center().x() - w / 2, anchor.y() - h);
    } else {
        const QRectF raised = anchor.translated(0, 24);
        placement.arrow = QRectF(QPointF(arrowX, -4), arrowSize);
        placement.content = QRectF(0, 7, w, h - 10);
        placement.origin = QPointF(raised.center().x() - w / 2, raised.y() + raised.height());
    }
    return placement;
}

qreal AlertWindow::buttonWidthFor(qreal fittedWidth)
{
    return std::max<qreal>(40, fittedWidth + 12);
}

void AlertWindow::setTitleString(const std::optional<QString>& title)
{
    m_titleString = title.value_or(QString());
    setPlainStringValue(ui->titleLbl, *m_titleString);
    updateViewSize();
}

void AlertWindow::setAttributyTitleString(const AttributedString& title)
{
    m_attributyTitleString = title;
    setAttributedStringValue(ui->titleLbl, title);
    updateViewSize();
}

void AlertWindow::setAlertString(const std::optional<QString>& message)
{
    m_alertString = message.value_or(QStringLiteral(" "));
    setPlainStringValue(ui->alertLbl, *m_alertString);
    updateViewSize();
}

void AlertWindow::setAttributyAlertString(const AttributedString& message)
{
    m_attributyAlertString = message;
    setAttributedStringValue(ui->alertLbl, message);
    updateViewSize();
}

void AlertWindow::setDoneBtnTitle(const std::optional<QString>& title)
{
    m_doneBtnTitle = title.value_or(QString());
    const QFont font = UiFonts::ownOr(ui->moreBtn, UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 14));
    setAttributedTitle(
        ui->moreBtn,
        AttributedString(m_doneBtnTitle, TextAttributes{.font = font,
                                                        .foregroundColor = HexColors::accentColor(),
                                                        .alignment = Qt::AlignHCenter}));
    const qreal fitted = QFontMetricsF(ui->moreBtn->font()).horizontalAdvance(m_doneBtnTitle);
    const QRectF frame = viewFrame(ui->moreBtn);
    setViewFrame(ui->moreBtn, QRectF(frame.x(), frame.y(), buttonWidthFor(fitted), 32));
    updateViewSize();
}

void AlertWindow::updateViewSize()
{
    auto measure = [](QLabel* label) {
        return aspectFitSizeInSize(label, QSizeF(kTextWidth, kUnboundedLength));
    };
    m_titleSize.reset();
    if (hasTitle())
        m_titleSize = measure(ui->titleLbl);
    m_messageSize.reset();
    if (hasMessage())
        m_messageSize = measure(ui->alertLbl);
    const QSizeF size =
        layoutFor(viewFrame(ui->contentCV).size(), m_titleSize, m_messageSize, ar_height(ui->moreBtn))
            .windowSize;
    // The window keeps its bottom-left corner while it takes its new size.
    const QRectF frame = windowFrame(this);
    setWindowFrame(this, QRectF(frame.topLeft(), size));
    const QRectF panel = viewFrame(ui->contentCV);
    layoutPanel(QRectF(0, panel.y(), size.width(), size.height() - 10));
}

void AlertWindow::layoutPanel(const QRectF& panel)
{
    // The panel follows the window; the texts keep to its top edge and the
    // button to its bottom-right corner, as the rule places them.
    setViewFrame(ui->contentCV, panel);
    const TextLayout layout = layoutFor(panel.size(), m_titleSize, m_messageSize, ar_height(ui->moreBtn));
    ui->titleLbl->setVisible(layout.title.has_value());
    if (layout.title)
        setViewFrame(ui->titleLbl, *layout.title);
    if (layout.message)
        setViewFrame(ui->alertLbl, *layout.message);
    const QRectF button = viewFrame(ui->moreBtn);
    setViewFrame(ui->moreBtn, QRectF(panel.width() - kButtonMargin - button.width(), kButtonBottom,
                                     button.width(), button.height()));
    const QRectF arrow = viewFrame(ui->markIV);
    setViewFrame(ui->markIV,
                 QRectF((panel.width() - arrow.width()) / 2, arrow.y(), arrow.width(), arrow.height()));
}

void AlertWindow::showForView(QWidget* view)
{
    if (AlertWindow* previous = currentAlertWindow(); previous && previous != this)
        previous->hidden();
    const QSizeF size = windowFrame(this).size();
    const Placement placement =
        placementFor(viewRectInScreen(view), visibleFrameOfScreen(view), size, QSizeF(ui->markIV->size()));
    QPixmap arrow =
        UiImages::pixmap(QStringLiteral("callout_arrow_up"), ui->markIV->size(), devicePixelRatio());
    if (!placement.below)
        arrow = QPixmap::fromImage(arrow.toImage().mirrored(false, true));
    ui->markIV->setPixmap(arrow);
    setWindowFrame(this, QRectF(placement.origin, size));
    setViewFrame(ui->markIV, placement.arrow);
    layoutPanel(placement.content);
    // Attached before it shows, so that it maps above its window.
    QWidget* parent = view ? view->window() : nullptr;
    ChildWindows::addChildWindow(parent, this);
    m_pWindow = parent;
    show();
    if (m_enabledAutoHidden)
        m_autoHideTimer.start(int(m_autoHiddenTimeInterval) * 1000);
    currentAlertWindow() = this;
}

void AlertWindow::doneAction()
{
    if (m_hander) {
        const Hander hander = m_hander;
        hander(true);
    }
    hiddenWithNoResponse();
}

void AlertWindow::hidden()
{
    if (m_hander) {
        const Hander hander = m_hander;
        hander(false);
    }
    hiddenWithNoResponse();
}

void AlertWindow::hiddenWithNoResponse()
{
    m_autoHideTimer.stop();
    if (m_pWindow)
        ChildWindows::removeChildWindow(m_pWindow, this);
    m_pWindow = nullptr;
    m_hander = nullptr;
    WindowPresentation::closeAndRelease(this);
    if (currentAlertWindow() == this)
        currentAlertWindow() = nullptr;
}

QWidget* AlertWindow::contentCV() const
{
    return ui->contentCV;
}
QLabel* AlertWindow::markIV() const
{
    return ui->markIV;
}
QLabel* AlertWindow::titleLbl() const
{
    return ui->titleLbl;
}
QLabel* AlertWindow::alertLbl() const
{
    return ui->alertLbl;
}
QPushButton* AlertWindow::moreBtn() const
{
    return ui->moreBtn;
}

} // namespace app
