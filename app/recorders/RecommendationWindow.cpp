#include "app/recorders/RecommendationWindow.h"

#include "ui_RecommendationWindow.h"

#include "app/audio/AudioCaptureDevice.h"
#include "app/audio/AutoAudioCenter.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/ui/ControlFitting.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowDragArea.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

namespace {

RecommendationWindow::PlginsInstaller& recommendationPlginsInstaller()
{
    static RecommendationWindow::PlginsInstaller installer = &AutoAudioCenter::installPlginsWithBlock;
    return installer;
}

// Between the heading and the illustration, and the illustration and the points.
constexpr qreal kRecommendationGap = 16;
// Below the points, down to the window's bottom edge, around the buttons.
constexpr qreal kRecommendationBottomRoom = 100;

} // namespace

RecommendationWindow* RecommendationWindow::window()
{
    // Made once and kept until the process ends.
    static RecommendationWindow* window = new RecommendationWindow;
    return window;
}

bool RecommendationWindow::needShowRecommendationWindow()
{
    return !platform::UserDefaults::standardUserDefaults().boolForKey(kShowRecommendationWindowKey);
}

void RecommendationWindow::showRecommendationWithComplention(Hander complention)
{
    if (!needShowRecommendationWindow()) {
        if (complention)
            complention(false);
        return;
    }
    RecommendationWindow* notice = window();
    notice->setHander(std::move(complention));
    // Noted before any answer, so that the notice is offered once even when
    // the program ends while it is shown.
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(true, kShowRecommendationWindowKey);
    defaults.synchronize();
    notice->setIsVisible(true);
    notice->raise();
}

void RecommendationWindow::setPlginsInstaller(PlginsInstaller installer)
{
    recommendationPlginsInstaller() =
        installer ? std::move(installer) : PlginsInstaller(&AutoAudioCenter::installPlginsWithBlock);
}

RecommendationWindow::RecommendationWindow() : ui(std::make_unique<Ui::RecommendationWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setLayer(this, Layer{HexColors::hex("#242329"), 0, 0, {}});
    WindowDragArea::install(this);
    setWindowLevel(this, kMainMenuWindowLevel);

    ui->titleLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 18));
    setTextColor(ui->titleLbl, Qt::white);
    // The heading stays centred as it fits its text.
    setAutoresizingMask(ui->titleLbl, ViewMinXMargin | ViewMaxXMargin);
    ui->detailIV->setPixmap(UiImages::pixmap(QStringLiteral("recommendation_auto_mode"), ui->detailIV->size(),
                                             devicePixelRatio()));
    AutoModePoints::setUpLooks(points(), ui->faqBtn);
    ui->progressID->hide();
    describe();

    const QColor accent = HexColors::accentColor();
    const QFont buttonFont = UiFonts::named(QStringLiteral("Helvetica Bold"), 14);
    setAttributedTitle(ui->cancelBtn,
                       AttributedString(platform::localized("Not Now"),
                                        TextAttributes{.font = UiFonts::ownOr(ui->cancelBtn, buttonFont),
                                                       .foregroundColor = accent,
                                                       .alignment = Qt::AlignHCenter}));
    QColor tint = accent;
    tint.setAlphaF(0.1f);
    setLayer(ui->cancelBtn, Layer{tint, 4, 1, accent});
    setAttributedTitle(ui->installBtn, AttributedString(platform::localized("Open Now"),
                                                        TextAttributes{.font = buttonFont,
                                                                       .foregroundColor = QColor(Qt::white),
                                                                       .alignment = Qt::AlignHCenter}));
    setLayer(ui->installBtn, Layer{accent, 4, 0, {}});

    connect(ui->installBtn, &QPushButton::clicked, this, &RecommendationWindow::openAction);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &RecommendationWindow::cancelAction);
    connect(ui->faqBtn, &QPushButton::clicked, this, &RecommendationWindow::faqAction);

    QPointer<RecommendationWindow> self(this);
    m_descriptionObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        kUpdateRecommendationDescriptionKey, nullptr,
        [self](const platform::Notification&) { scheduleDescription(self); });
}

RecommendationWindow::~RecommendationWindow() = default;

AutoModePoints::Points RecommendationWindow::points() const
{
    return AutoModePoints::of(*ui);
}

void RecommendationWindow::setIsVisible(bool visible)
{
    centerWindow(this);
    setVisible(visible);
}

void RecommendationWindow::updateDescription()
{
    scheduleDescription(this);
}

void RecommendationWindow::scheduleDescription(QPointer<RecommendationWindow> window)
{
    platform::Dispatch::async([window] {
        if (window)
            window->describe();
    });
}

void RecommendationWindow::describe()
{
    // Bottom-left terms in the window as it is now: the heading, the
    // illustration and the points keep to the top edge, the buttons to the
    // bottom edge, while the window takes its new height.
    const qreal windowHeight = height();
    setPlainStringValue(ui->titleLbl,
                        platform::localized("Auto Mode (Meeting/Course Recording Recommended)"));
    autoSizeFit(ui->titleLbl);
    QRectF detail = viewFrame(ui->detailIV);
    detail.moveTo(detail.x(), viewFrame(ui->titleLbl).y() - kRecommendationGap - detail.height());
    setViewFrame(ui->detailIV, detail);

    setAttributedStringValue(ui->lbl01, AutoModePoints::emphasized(
                                            ui->lbl01,
                                            "Auto Mode is recommended when you record meetings or online "
                                            "lessons. To record system sound, you need to click Open Now for "
                                            "a more stable and more convenient recording.",
                                            "Open Now"));
    AutoModePoints::setCommonTexts(points());
    const float pointsHeight = AutoModePoints::layOut(ui->descCV, points(), ui->faqBtn);
    const QRectF desc = viewFrame(ui->descCV);
    setViewFrame(ui->descCV, QRectF(desc.x(), detail.y() - kRecommendationGap - pointsHeight, desc.width(),
                                    pointsHeight));

    const QRectF cancel = viewFrame(ui->cancelBtn);
    const QRectF install = viewFrame(ui->installBtn);
    resize(width(), qRound(windowHeight - detail.y() + pointsHeight + kRecommendationBottomRoom));
    setViewFrame(ui->cancelBtn, cancel);
    setViewFrame(ui->installBtn, install);
    centerWindow(this);
}

void RecommendationWindow::openAction()
{
    if (!AudioCaptureDevice::plugDevice() && SystemAlertWindow::canPopWindow())
        recommendationPlginsInstaller()([] {});
    answer(true);
}

void RecommendationWindow::cancelAction()
{
    answer(false);
}

void RecommendationWindow::answer(bool openNow)
{
    if (m_hander) {
        // A copy, so that a handler that installs another one runs to its end.
        const Hander hander = m_hander;
        hander(openNow);
    }
    setIsVisible(false);
}

void RecommendationWindow::faqAction()
{
    AutoModePoints::openHelpPage();
}

QLabel* RecommendationWindow::titleLbl() const
{
    return ui->titleLbl;
}
QLabel* RecommendationWindow::detailIV() const
{
    return ui->detailIV;
}
QWidget* RecommendationWindow::descCV() const
{
    return ui->descCV;
}
QPushButton* RecommendationWindow::faqBtn() const
{
    return ui->faqBtn;
}
QPushButton* RecommendationWindow::cancelBtn() const
{
    return ui->cancelBtn;
}
QPushButton* RecommendationWindow::installBtn() const
{
    return ui->installBtn;
}
QProgressBar* RecommendationWindow::progressID() const
{
    return ui->progressID;
}

} // namespace app
