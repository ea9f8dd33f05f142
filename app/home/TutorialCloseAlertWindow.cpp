#include "app/home/TutorialCloseAlertWindow.h"

#include "ui_TutorialCloseAlertWindow.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Localized.h"

#include <QDesktopServices>
#include <QUrl>

namespace app {

namespace {

constexpr qreal kTutorialAlertFontSize = 14;
constexpr qreal kTutorialAlertButtonRadius = 8;

QColor tutorialAlertWhite(qreal alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}

QFont tutorialAlertButtonFont()
{
    return UiFonts::named(QStringLiteral("Helvetica Neue Bold"), kTutorialAlertFontSize);
}

} // namespace

const char* const TutorialCloseAlertWindow::kTrimHelpAddress =
    "https://www.vidlark.com/help/dedudo/trim-and-merge-videos.html";

TutorialCloseAlertWindow* TutorialCloseAlertWindow::window()
{
    return new TutorialCloseAlertWindow;
}

TutorialCloseAlertWindow::TutorialCloseAlertWindow() : ui(std::make_unique<Ui::TutorialCloseAlertWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    setLayerBackground(this, HexColors::hex("#3B3942"));
    connect(ui->closeBtn, &QPushButton::clicked, this, &TutorialCloseAlertWindow::closeAction);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &TutorialCloseAlertWindow::cancelAction);
    connect(ui->enterUserGuidLbl, &QLabel::linkActivated, this, &TutorialCloseAlertWindow::menuAction);
    setTypeIndex(kExitTutorialType);
}

TutorialCloseAlertWindow::~TutorialCloseAlertWindow() = default;

void TutorialCloseAlertWindow::setTypeIndex(int typeIndex)
{
    m_typeIndex = typeIndex;
    if (typeIndex == kExitTutorialType) {
        ui->titleLbl->setText(platform::localized("Are you sure to exit this video tutorial?"));
        ui->closeBtn->setText(platform::localized("Close"));
    } else if (typeIndex == kOpenTutorialType) {
        ui->titleLbl->setText(
            platform::localized("Sure to open the video tutorial about how to trim video?"));
        ui->closeBtn->setText(platform::localized("Open"));
    } else {
        return;
    }
    ui->cancelBtn->setText(platform::localized("Cancel"));
    ui->titleLbl->setFont(UiFonts::boldSystem(15));
    setTextColor(ui->titleLbl, Qt::white);
    showUserGuide();
    styleButtons();
}

void TutorialCloseAlertWindow::showUserGuide()
{
    const QString hint =
        platform::localized("Go to 「Help」 on the main menu -> 「Online Help」 for more user guide.");
    const QFont font = UiFonts::ownOr(ui->enterUserGuidLbl, UiFonts::system(kTutorialAlertFontSize));
    m_userGuide =
        AttributedString(hint, TextAttributes{.font = font, .foregroundColor = tutorialAlertWhite(0.6)});
    const QString phrase = platform::localized("「Online Help」");
    m_userGuide.exchangeStringTextColor(phrase, HexColors::hex("3B99FC"));
    m_userGuide.exchangeStringLink(phrase, QUrl(platform::localized(kTrimHelpAddress)));
    ui->enterUserGuidLbl->setTextFormat(Qt::RichText);
    ui->enterUserGuidLbl->setText(m_userGuide.toHtml());
}

void TutorialCloseAlertWindow::styleButtons()
{
    const QColor accent = HexColors::accentColor();
    QColor faintAccent = accent;
    faintAccent.setAlphaF(0.1f);
    for (QPushButton* button : {ui->closeBtn, ui->cancelBtn})
        button->setFont(tutorialAlertButtonFont());
    setLayer(ui->closeBtn, Layer{accent, kTutorialAlertButtonRadius, 0, {}});
    setTextColor(ui->closeBtn, tutorialAlertWhite(0.87));
    setLayer(ui->cancelBtn, Layer{faintAccent, kTutorialAlertButtonRadius, 1, accent});
    setTextColor(ui->cancelBtn, accent);
}

void TutorialCloseAlertWindow::beginSheetModalForWindow(QWidget* parent)
{
    if (!parent)
        return;
    m_sheetParent = parent->window();
    WindowPresentation::beginSheet(m_sheetParent, this);
}

void TutorialCloseAlertWindow::answer(bool confirmed)
{
    WindowPresentation::endSheet(m_sheetParent, this);
    m_sheetParent = nullptr;
    if (m_handle)
        m_handle(confirmed, this);
    hide();
    WindowPresentation::closeAndRelease(this);
}

void TutorialCloseAlertWindow::closeAction()
{
    answer(true);
}

void TutorialCloseAlertWindow::cancelAction()
{
    answer(false);
}

void TutorialCloseAlertWindow::menuAction()
{
    QDesktopServices::openUrl(QUrl(platform::localized(kTrimHelpAddress)));
}

QLabel* TutorialCloseAlertWindow::titleLbl() const
{
    return ui->titleLbl;
}
QLabel* TutorialCloseAlertWindow::enterUserGuidLbl() const
{
    return ui->enterUserGuidLbl;
}
QPushButton* TutorialCloseAlertWindow::closeBtn() const
{
    return ui->closeBtn;
}
QPushButton* TutorialCloseAlertWindow::cancelBtn() const
{
    return ui->cancelBtn;
}

} // namespace app
