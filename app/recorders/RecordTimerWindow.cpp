#include "app/recorders/RecordTimerWindow.h"

#include "ui_RecordTimerWindow.h"

#include "app/capture/TimerInputView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowMenuEntries.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace app {

namespace {

// Between a section's title text and its switch.
constexpr qreal kTimerSwitchGap = 10;
// The lists' menus stay within half the usable screen, and never above this.
constexpr qreal kTimerListMaxHeight = 400;

QPointer<RecordTimerWindow>& sharedRecordTimerWindow()
{
    static QPointer<RecordTimerWindow> window;
    return window;
}

QColor whiteWithAlpha(qreal alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}

// A switch is its image alone.
void styleSwitch(QPushButton* toggle)
{
    setLayer(toggle, Layer{});
    toggle->setIconSize(toggle->size());
}

void setSwitchImage(QPushButton* toggle, bool on)
{
    toggle->setIcon(UiImages::icon(on ? QStringLiteral("btn_switch_on") : QStringLiteral("btn_switch_off")));
}

// "0 Hour", "1 Hour", "2 Hours", ... up to `last`.
QStringList timerListItems(int last, const char* one, const char* many)
{
    QStringList items;
    for (int n = 0; n <= last; ++n)
        items << QStringLiteral("%1 %2").arg(n).arg(platform::localized(n < 2 ? one : many));
    return items;
}

} // namespace

RecordTimerWindow* RecordTimerWindow::window()
{
    QPointer<RecordTimerWindow>& shared = sharedRecordTimerWindow();
    if (!shared)
        shared = new RecordTimerWindow;
    return shared;
}

RecordTimerWindow* RecordTimerWindow::loadedWindow()
{
    return sharedRecordTimerWindow();
}

RecordTimerWindow::RecordTimerWindow() : ui(std::make_unique<Ui::RecordTimerWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QString());
    // The title bar is styled before the window: a style given to a child
    // not yet shown under a styled parent does not reach the screen.
    setUpTitleBar();
    setLayer(this, Layer{HexColors::hex("#36353D"), 0, 0, {}});
    styleSwitch(ui->startCTSwitch);
    styleSwitch(ui->durationCrontrolSwitch);
    setStartControlOpened(false);
    setDurationControlOpened(false);
    setUpStartSection();
    setUpLengthSection();
    setUpDoneRow();
    setUpLists();
    setControlType(kThirtyMinutesControl);
    updateViews();
    centerWindow(this);
}

RecordTimerWindow::~RecordTimerWindow()
{
    closeLists();
}

// Set-up --------------------------------------------------------------------------------------

void RecordTimerWindow::setUpTitleBar()
{
    m_titleBar = new TitleBar(this);
    m_titleBar->setBackground(QColor(0, 0, 0, 51));
    m_titleBar->setButtonsVisible(false, true);
    m_titleBar->setGeometry(0, 0, width(), TitleBar::kHeight);
    m_titleBar->titleLbl()->setText(platform::localized("Schedule Recording"));
}

void RecordTimerWindow::setUpStartSection()
{
    ui->startCTTitleLbl->setText(platform::localized("Start Recording Time"));
    setTextColor(ui->startCTTitleLbl, Qt::white);
    placeSwitchAfterTitle(ui->startCTSwitch, ui->startCTTitleLbl);

    QLabel* warning = ui->startCTDescLbl;
    warning->setText(
        platform::localized("When you set the start recording time, please do not quit Vidlark Dedudo."));
    setTextColor(warning, whiteWithAlpha(0.6));
    const qreal needed =
        boundingSizeForText(warning->text(), warning->font(), QSizeF(warning->width(), kUnboundedLength))
            .height();
    const int grow = int(std::ceil(needed)) - warning->height();
    if (grow > 0) {
        // Down from its top, and the part of the section holding it with it.
        warning->resize(warning->width(), warning->height() + grow);
        ui->startCTTimerView->resize(ui->startCTTimerView->width(), ui->startCTTimerView->height() + grow);
    }
    connect(ui->startCTSwitch, &QPushButton::clicked, this, &RecordTimerWindow::startCVOpenAction);
}

void RecordTimerWindow::setUpLengthSection()
{
    const QFont fallback = UiFonts::named(QStringLiteral("Helvetica"), 12);
    const struct
    {
        QPushButton* button;
        const char* title;
    } choices[] = {{ui->min30Btn, "30 mins"}, {ui->min60Btn, "60 mins"}, {ui->customBtn, "Custom"}};
    for (const auto& choice : choices) {
        setAttributedTitle(choice.button,
                           AttributedString(platform::localized(choice.title),
                                            TextAttributes{.font = UiFonts::ownOr(choice.button, fallback),
                                                           .foregroundColor = QColor(Qt::white),
                                                           .alignment = Qt::AlignHCenter}));
    }
    connect(ui->min30Btn, &QPushButton::clicked, this, &RecordTimerWindow::min30Action);
    connect(ui->min60Btn, &QPushButton::clicked, this, &RecordTimerWindow::min60Action);
    connect(ui->customBtn, &QPushButton::clicked, this, &RecordTimerWindow::customAction);

    setTextColor(ui->durationCrontrolTitleLbl, Qt::white);
    ui->durationCrontrolDescLbl->setText(platform::localized(
        "The recording will stop automatically when it reaches the scheduled recording length."));
    setTextColor(ui->durationCrontrolDescLbl, whiteWithAlpha(0.6));
    connect(ui->durationCrontrolSwitch, &QPushButton::clicked, this, &RecordTimerWindow::durationOpenAction);
    setStartControlEnabed(false);
}

void RecordTimerWindow::setUpDoneRow()
{
    setLayer(ui->doneItem, Layer{HexColors::accentColor(), 4, 0, {}});
    setLayer(ui->doneBtn, Layer{QColor(Qt::transparent), 4, 0, {}});
    const QFont font = UiFonts::ownOr(ui->doneBtn, UiFonts::named(QStringLiteral("Helvetica Bold"), 14));
    setAttributedTitle(ui->doneBtn, AttributedString(platform::localized("Done"),
                                                     TextAttributes{.font = font,
                                                                    .foregroundColor = whiteWithAlpha(0.87),
                                                                    .alignment = Qt::AlignHCenter}));
    connect(ui->doneBtn, &QPushButton::clicked, this, &RecordTimerWindow::doneAction);
}

void RecordTimerWindow::setUpLists()
{
    const qreal screenHeight = visibleFrameOfScreen(this).height();
    const qreal menuHeight = std::min((screenHeight - 30) / 2, kTimerListMaxHeight);
    for (BasePopView* list : {ui->hourPopView, ui->minPopView, ui->secPopView})
        list->setMaxHeight(float(menuHeight));
    ui->hourPopView->setItems(timerListItems(23, "Hour", "Hours"));
    ui->minPopView->setItems(timerListItems(59, "Min", "Mins"));
    ui->secPopView->setItems(timerListItems(59, "Second", "Seconds"));
}

void RecordTimerWindow::placeSwitchAfterTitle(QPushButton* toggle, const QLabel* title)
{
    const qreal textWidth = boundingSizeForText(title->text(), title->font(), QSizeF(0, 0)).width();
    toggle->move(int(std::ceil(title->x() + textWidth + kTimerSwitchGap)), toggle->y());
}

// State -----------------------------------------------------------------------------------------

void RecordTimerWindow::setStartTI(qint64 seconds)
{
    ui->startTIInputView->setSeconds(seconds);
}

qint64 RecordTimerWindow::startTI() const
{
    if (!m_startControlEnabed || !m_startControlOpened)
        return -1;
    return ui->startTIInputView->seconds();
}

void RecordTimerWindow::setDuration(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    ui->hourPopView->setIndexOfSelected(quint64(std::min<qint64>(seconds / 3600, 23)));
    ui->minPopView->setIndexOfSelected(quint64((seconds % 3600) / 60));
    ui->secPopView->setIndexOfSelected(quint64(seconds % 60));
}

qint64 RecordTimerWindow::duration() const
{
    if (!m_durationControlOpened)
        return -1;
    switch (m_controlType) {
    case kThirtyMinutesControl:
        return kThirtyMinutes;
    case kSixtyMinutesControl:
        return kSixtyMinutes;
    default:
        return qint64(ui->hourPopView->indexOfSelected()) * 3600 +
               qint64(ui->minPopView->indexOfSelected()) * 60 + qint64(ui->secPopView->indexOfSelected());
    }
}

void RecordTimerWindow::setStartControlEnabed(bool enabled)
{
    m_startControlEnabed = enabled;
    // Offered alone, the length section is the whole window's subject.
    ui->durationCrontrolTitleLbl->setText(
        platform::localized(enabled ? "Dedudo Recording Length" : "Schedule Recording"));
    placeSwitchAfterTitle(ui->durationCrontrolSwitch, ui->durationCrontrolTitleLbl);
    updateViews();
}

void RecordTimerWindow::setStartControlOpened(bool opened)
{
    m_startControlOpened = opened;
    setSwitchImage(ui->startCTSwitch, opened);
    updateViews();
}

void RecordTimerWindow::setDurationControlOpened(bool opened)
{
    m_durationControlOpened = opened;
    setSwitchImage(ui->durationCrontrolSwitch, opened);
    updateViews();
}

void RecordTimerWindow::setControlType(quint64 type)
{
    m_controlType = type;
    const QColor accent = HexColors::accentColor();
    QColor chosenBackground = accent;
    chosenBackground.setAlphaF(0.1f);
    const QFont fallback = UiFonts::named(QStringLiteral("Helvetica"), 13);
    // In the order of the kinds.
    QPushButton* const buttons[] = {ui->customBtn, ui->min30Btn, ui->min60Btn};
    for (quint64 index = 0; index < std::size(buttons); ++index) {
        QPushButton* button = buttons[index];
        const bool chosen = index == type;
        setLayer(button,
                 Layer{chosen ? chosenBackground : whiteWithAlpha(0.1), 4, chosen ? 1.0 : 0.0, accent});
        setAttributedTitle(
            button, AttributedString(button->text(),
                                     TextAttributes{.font = UiFonts::ownOr(button, fallback),
                                                    .foregroundColor = whiteWithAlpha(chosen ? 0.87 : 0.4),
                                                    .alignment = Qt::AlignHCenter}));
    }
    updateViews();
}

// Lay-out ---------------------------------------------------------------------------------------

void RecordTimerWindow::updateViews()
{
    // Heights in points; the sections stack upwards from the Done row.
    const qreal done = ui->doneView->height();
    ui->startCTView->setVisible(m_startControlEnabed);
    ui->startCTTimerView->setVisible(m_startControlOpened);
    const qreal start =
        !m_startControlEnabed
            ? 0
            : ui->startCTTitleView->height() + (m_startControlOpened ? ui->startCTTimerView->height() : 0);

    ui->durationTimerView->setVisible(m_durationControlOpened);
    const bool custom = m_controlType == kCustomControl && m_durationControlOpened;
    ui->customTimeView->setVisible(custom);
    const qreal length = ui->durationCTTitleView->height() +
                         (m_durationControlOpened ? ui->durationTimerView->height() : 0) +
                         (custom ? ui->customTimeView->height() : 0);

    // The window keeps its top edge: Qt measures from there.
    const int contentHeight = int(start + length + done);
    resize(width(), contentHeight + TitleBar::kHeight);
    ui->contentCV->setGeometry(0, TitleBar::kHeight, width(), contentHeight);
    const qreal sectionWidth = ui->durationCrontrolView->width();
    setViewFrame(ui->doneView, QRectF(0, 0, ui->doneView->width(), done));
    setViewFrame(ui->durationCrontrolView, QRectF(0, done, sectionWidth, length));
    setViewFrame(ui->startCTView, QRectF(0, done + length, sectionWidth, start));
    m_titleBar->setGeometry(0, 0, width(), TitleBar::kHeight);
    if (isVisible())
        repaint();
}

// Actions ---------------------------------------------------------------------------------------

void RecordTimerWindow::closeLists()
{
    for (BasePopView* list : {ui->hourPopView, ui->minPopView, ui->secPopView})
        list->reset();
}

void RecordTimerWindow::startCVOpenAction()
{
    closeLists();
    setStartControlOpened(!m_startControlOpened);
}

void RecordTimerWindow::durationOpenAction()
{
    closeLists();
    setDurationControlOpened(!m_durationControlOpened);
}

void RecordTimerWindow::min30Action()
{
    closeLists();
    setControlType(kThirtyMinutesControl);
}

void RecordTimerWindow::min60Action()
{
    closeLists();
    setControlType(kSixtyMinutesControl);
}

void RecordTimerWindow::customAction()
{
    closeLists();
    setControlType(kCustomControl);
}

void RecordTimerWindow::doneAction()
{
    closeLists();
    const qint64 start = startTI();
    const qint64 length = duration();
    hide();
    if (m_hander) {
        // A copy: the handler may install another one.
        const Hander hander = m_hander;
        hander(start, length);
    }
}

bool RecordTimerWindow::windowShouldClose()
{
    closeLists();
    hide();
    if (m_disapperHander) {
        const DisapperHander hander = m_disapperHander;
        hander();
    }
    return false;
}

void RecordTimerWindow::closeEvent(QCloseEvent* event)
{
    if (!windowShouldClose())
        event->ignore();
}

void RecordTimerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    WindowMenuEntries::shared().removeWindowsItem(this);
}

// Parts -----------------------------------------------------------------------------------------

QLabel* RecordTimerWindow::titleLbl() const
{
    return m_titleBar->titleLbl();
}
QPushButton* RecordTimerWindow::startCTSwitch() const
{
    return ui->startCTSwitch;
}
QPushButton* RecordTimerWindow::durationCrontrolSwitch() const
{
    return ui->durationCrontrolSwitch;
}
QLabel* RecordTimerWindow::durationCrontrolTitleLbl() const
{
    return ui->durationCrontrolTitleLbl;
}
TimerInputView* RecordTimerWindow::startTIInputView() const
{
    return ui->startTIInputView;
}
QPushButton* RecordTimerWindow::min30Btn() const
{
    return ui->min30Btn;
}
QPushButton* RecordTimerWindow::min60Btn() const
{
    return ui->min60Btn;
}
QPushButton* RecordTimerWindow::customBtn() const
{
    return ui->customBtn;
}
QWidget* RecordTimerWindow::customTimeView() const
{
    return ui->customTimeView;
}
BasePopView* RecordTimerWindow::hourPopView() const
{
    return ui->hourPopView;
}
BasePopView* RecordTimerWindow::minPopView() const
{
    return ui->minPopView;
}
BasePopView* RecordTimerWindow::secPopView() const
{
    return ui->secPopView;
}
QPushButton* RecordTimerWindow::doneBtn() const
{
    return ui->doneBtn;
}

} // namespace app
