#include "app/recorders/AutoModeHelpAlertWindow.h"

#include "ui_AutoModeHelpAlertWindow.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowDragArea.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Localized.h"

#include <QPointer>

namespace app {

namespace {

QPointer<AutoModeHelpAlertWindow>& sharedAutoModeHelp()
{
    static QPointer<AutoModeHelpAlertWindow> window;
    return window;
}

// Above the points: the window's top margin and the gap to the first point.
constexpr qreal kAutoModeHelpTopMargin = 32;
constexpr qreal kAutoModeHelpTopGap = 16;
// Below the points, down to the window's bottom edge, around "OK".
constexpr qreal kAutoModeHelpBottomRoom = 82;

} // namespace

AutoModeHelpAlertWindow* AutoModeHelpAlertWindow::window()
{
    if (!sharedAutoModeHelp())
        sharedAutoModeHelp() = new AutoModeHelpAlertWindow;
    return sharedAutoModeHelp();
}

AutoModeHelpAlertWindow::AutoModeHelpAlertWindow() : ui(std::make_unique<Ui::AutoModeHelpAlertWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setLayer(this, Layer{HexColors::hex("#36353D"), 0, 0, {}});
    WindowDragArea::install(this);
    setWindowLevel(this, kMainMenuWindowLevel);

    AutoModePoints::setUpLooks(points(), ui->faqBtn);
    setAttributedStringValue(
        ui->lbl01, attributeStringWithString(
                       ui->lbl04, platform::localized("Auto Mode is recommended when you record meetings or "
                                                      "online lessons. To record system sound, please make "
                                                      "sure that you installed the audio driver.")));
    AutoModePoints::setCommonTexts(points());
    layOut();

    const QFont buttonFont = UiFonts::named(QStringLiteral("Helvetica Bold"), 14);
    setAttributedTitle(ui->cancelBtn, AttributedString(platform::localized("OK"),
                                                       TextAttributes{.font = buttonFont,
                                                                      .foregroundColor = QColor(Qt::white),
                                                                      .alignment = Qt::AlignHCenter}));
    setLayer(ui->cancelBtn, Layer{HexColors::accentColor(), 4, 0, {}});

    connect(ui->faqBtn, &QPushButton::clicked, this, &AutoModeHelpAlertWindow::faqAction);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &AutoModeHelpAlertWindow::cancelAction);
}

AutoModeHelpAlertWindow::~AutoModeHelpAlertWindow() = default;

AutoModePoints::Points AutoModeHelpAlertWindow::points() const
{
    return AutoModePoints::of(*ui);
}

void AutoModeHelpAlertWindow::layOut()
{
    const float pointsHeight = AutoModePoints::layOut(ui->descCV, points(), ui->faqBtn);
    const QRectF desc = viewFrame(ui->descCV);
    setViewFrame(ui->descCV,
                 QRectF(desc.x(), height() - kAutoModeHelpTopMargin - kAutoModeHelpTopGap - pointsHeight,
                        desc.width(), pointsHeight));
    // The points keep to the top edge and "OK" to the bottom edge as the
    // window takes its height about its bottom-left corner.
    const QRectF ok = viewFrame(ui->cancelBtn);
    const QRectF frame = windowFrame(this);
    setWindowFrame(this, QRectF(frame.x(), frame.y(), frame.width(),
                                pointsHeight + kAutoModeHelpTopMargin + kAutoModeHelpBottomRoom));
    setViewFrame(ui->cancelBtn, ok);
}

void AutoModeHelpAlertWindow::faqAction()
{
    AutoModePoints::openHelpPage();
}

void AutoModeHelpAlertWindow::cancelAction()
{
    ChildWindows::removeChildWindow(ChildWindows::parentWindow(this), this);
    if (sharedAutoModeHelp() == this)
        sharedAutoModeHelp() = nullptr;
    WindowPresentation::closeAndRelease(this);
}

QWidget* AutoModeHelpAlertWindow::descCV() const
{
    return ui->descCV;
}
QPushButton* AutoModeHelpAlertWindow::faqBtn() const
{
    return ui->faqBtn;
}
QPushButton* AutoModeHelpAlertWindow::cancelBtn() const
{
    return ui->cancelBtn;
}

} // namespace app
