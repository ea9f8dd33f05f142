#include "app/recorders/PIPOperateAlertWindow.h"

#include "ui_PIPOperateAlertWindow.h"

#include "app/ui/AlertButtons.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowPresentation.h"
#include "platform/display/Displays.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QPointer>
#include <QtMath>

namespace app {

using platform::MouseEvent;
using platform::MouseEventKind;

namespace {

// The label's distance to the panel's left and top edges, the button's to
// its right and bottom edges.
constexpr int kPipTipPadding = 12;
constexpr int kPipTipButtonMargin = 8;

QPointer<PIPOperateAlertWindow>& sharedPipTip()
{
    static QPointer<PIPOperateAlertWindow> tip;
    return tip;
}

int onlineDisplayCount()
{
    return int(platform::Displays::onlineDisplays().size());
}

std::function<int()>& pipTipDisplayCountSource()
{
    static std::function<int()> source = onlineDisplayCount;
    return source;
}

QFont pipTipTextFont()
{
    return UiFonts::named(QStringLiteral("Helvetica Neue"), 14);
}

} // namespace

PIPOperateAlertWindow* PIPOperateAlertWindow::window()
{
    if (!sharedPipTip())
        sharedPipTip() = new PIPOperateAlertWindow;
    return sharedPipTip();
}

PIPOperateAlertWindow* PIPOperateAlertWindow::sharedWindow()
{
    return sharedPipTip();
}

void PIPOperateAlertWindow::setDisplayCountSource(std::function<int()> source)
{
    pipTipDisplayCountSource() = source ? std::move(source) : onlineDisplayCount;
}

PIPOperateAlertWindow::PIPOperateAlertWindow() : ui(std::make_unique<Ui::PIPOperateAlertWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowLevel(this, kMainMenuWindowLevel);
    setLayer(ui->contentView, Layer{HexColors::accentColor(), 4, 0, {}});
    ui->arrowIV->setPixmap(
        UiImages::pixmap(QStringLiteral("callout_arrow_down"), ui->arrowIV->size(), devicePixelRatio()));
    addMonitor();

    setTextColor(ui->alertLbl, Qt::white);
    ui->alertLbl->setFont(pipTipTextFont());
    AlertButtons::styleTipButton(ui->closeBtn, platform::localized("OK"));
    connect(ui->closeBtn, &QPushButton::clicked, this, &PIPOperateAlertWindow::hiddenAction);

    setAlertString(platform::localized("You can move or zoom the window"));
}

PIPOperateAlertWindow::~PIPOperateAlertWindow()
{
    removeMonitor();
}

void PIPOperateAlertWindow::setAlertString(const QString& text)
{
    m_alertString = text;
    const QSize label = ui->alertLbl->size();
    const QSizeF fitting =
        boundingSizeForText(text, pipTipTextFont(), QSizeF(label.width(), kUnboundedLength));
    // Whole points, so that the margins around the label stay exactly.
    const QSize measured(qCeil(fitting.width()) + 4, qCeil(fitting.height()) + 4);
    const QSizeF size(width() - label.width() + measured.width(),
                      height() - label.height() + measured.height());
    // The tip keeps its centre while it grows or shrinks.
    const QPointF centre = windowFrame(this).center();
    setWindowFrame(this, QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                                size.height()));
    ui->alertLbl->resize(measured);
    ui->alertLbl->setText(text);
    layoutContent();
}

void PIPOperateAlertWindow::layoutContent()
{
    // The panel above the arrow; in it the text at the top left and the
    // button at the bottom right; the arrow centred under the panel.
    const int arrowHeight = ui->arrowIV->height();
    ui->contentView->setGeometry(0, 0, width(), height() - arrowHeight);
    const int panelHeight = ui->contentView->height();
    ui->alertLbl->move(kPipTipPadding, kPipTipPadding);
    ui->closeBtn->move(width() - kPipTipPadding - ui->closeBtn->width(),
                       panelHeight - kPipTipButtonMargin - ui->closeBtn->height());
    ui->arrowIV->move((width() - ui->arrowIV->width()) / 2, panelHeight);
}

void PIPOperateAlertWindow::showAtPoint(const QPointF& point)
{
    QPointer<PIPOperateAlertWindow>& shared = sharedPipTip();
    if (shared && shared != this)
        shared->hidden();
    shared = nullptr;

    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kShowPIPOperateAlertKey) || pipTipDisplayCountSource()() >= 2) {
        if (m_hander) {
            const Hander hander = m_hander;
            hander();
        }
        // Neither shown nor shared, the tip has no further use.
        WindowPresentation::closeAndRelease(this);
        return;
    }
    defaults.setBool(true, kShowPIPOperateAlertKey);
    defaults.synchronize();

    setWindowFrame(this, QRectF(point.x() - width() / 2.0, point.y(), width(), height()));
    show();
    shared = this;
}

void PIPOperateAlertWindow::hidden()
{
    sharedPipTip() = nullptr;
    WindowPresentation::closeAndRelease(this);
}

void PIPOperateAlertWindow::hiddenAction()
{
    if (m_hander) {
        const Hander hander = m_hander;
        hander();
    }
    if (sharedPipTip() == this)
        sharedPipTip() = nullptr;
    WindowPresentation::closeAndRelease(this);
}

bool PIPOperateAlertWindow::clickClosesTip(const MouseEvent& event) const
{
    // "OK" takes its own click, so that it reaches hiddenAction.
    const QPoint onButton = ui->closeBtn->mapFromGlobal(event.globalPos).toPoint();
    return !(event.widget == this && ui->closeBtn->rect().contains(onButton));
}

void PIPOperateAlertWindow::addMonitor()
{
    QPointer<PIPOperateAlertWindow> self(this);
    if (!m_localMonitor.isActive()) {
        m_localMonitor = platform::MouseEventMonitor::addLocalMonitor(
            MouseEventKind::LeftUp, [self](const MouseEvent& event) {
                if (self && self->isVisible() && self->clickClosesTip(event))
                    self->hidden();
                return false;
            });
    }
    if (!m_globalMonitor.isActive()) {
        m_globalMonitor = platform::MouseEventMonitor::addGlobalMonitor(MouseEventKind::LeftDown,
                                                                        [self](const MouseEvent&) {
                                                                            if (self && self->isVisible())
                                                                                self->hidden();
                                                                        });
    }
}

void PIPOperateAlertWindow::removeMonitor()
{
    m_localMonitor.reset();
    m_globalMonitor.reset();
}

QLabel* PIPOperateAlertWindow::alertLbl() const
{
    return ui->alertLbl;
}
QPushButton* PIPOperateAlertWindow::closeBtn() const
{
    return ui->closeBtn;
}

} // namespace app
