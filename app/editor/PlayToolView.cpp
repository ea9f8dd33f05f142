#include "app/editor/PlayToolView.h"

#include "ui_PlayToolView.h"

#include "app/ui/BasePopView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Localized.h"

#include <QRegularExpression>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace app {

namespace {

constexpr int kGap = 12;
constexpr float kDefaultMaxZoom = 4.0f;
constexpr float kDefaultMinZoom = 0.5f;
constexpr double kShortestDuration = 0.0001;
constexpr double kHour = 3600;
constexpr float kAutoZoomBelow = 0.0001f;
const QColor kTouchBarButtonGrey(74, 75, 77);

// C's own formatting, which rounds halves to even (12.5 reads "12%").
QString zoomText(float zoom)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", double(zoom) * 100);
    return QString::fromLatin1(text);
}

QString autoZoomText()
{
    return platform::localized("Auto");
}

int wholeRate(float rate)
{
    return int(std::trunc(rate));
}

} // namespace

PlayToolView* PlayToolView::view(QWidget* parent)
{
    return new PlayToolView(parent);
}

PlayToolView::PlayToolView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::PlayToolView>())
{
    ui->setupUi(this);
    awakeFromNib();
}

PlayToolView::~PlayToolView()
{
    removeObserverInfo();
}

void PlayToolView::awakeFromNib()
{
    setAttribute(Qt::WA_StyledBackground);
    setLayerBackground(this, HexColors::hex("#3F3D47"));
    ui->speedView->setItems(speedItems());
    ui->speedView->setIndexOfSelected(1);
    ui->speedView->setHander([this](quint64 index) { speedChosen(index); });
    setMaxZoomValue(kDefaultMaxZoom);
    setMinZoomValue(kDefaultMinZoom);
    ui->zoomView->setHander([this](quint64 index) { zoomChosen(index); });
    ui->zoomView->setDisapperHandle([this](bool closed) {
        if (m_adjustZoomHandle)
            m_adjustZoomHandle(!closed);
    });

    m_bubbleTimer.setSingleShot(true);
    m_bubbleTimer.setInterval(kRateBubbleMilliseconds);
    connect(&m_bubbleTimer, &QTimer::timeout, this, &PlayToolView::hiddenAlert);
    for (QLabel* bubble : {ui->reseveLbl, ui->prePlayLbl}) {
        bubble->setFont(UiFonts::boldSystem(10));
        setTextColor(bubble, Qt::white);
        bubble->hide();
    }
    for (QLabel* label : {ui->timeLineLbl, ui->tb_timeLineLbl}) {
        label->setFont(UiFonts::system(13));
        setTextColor(label, Qt::white);
    }
    for (QPushButton* button : {ui->reseveBtn, ui->tb_reseveBtn})
        button->setIcon(UiImages::icon(QStringLiteral("play_ic_rewind")));
    for (QPushButton* button : {ui->prePlayBtn, ui->tb_prePlayBtn})
        button->setIcon(UiImages::icon(QStringLiteral("play_ic_forward")));
    ui->fullScreenBtn->setIcon(UiImages::icon(QStringLiteral("edit_ic_zoom_full")));
    connect(ui->playBtn, &QPushButton::clicked, this, &PlayToolView::playAction);
    connect(ui->tb_playBtn, &QPushButton::clicked, this, &PlayToolView::playAction);
    connect(ui->reseveBtn, &QPushButton::clicked, this, &PlayToolView::reserveAction);
    connect(ui->tb_reseveBtn, &QPushButton::clicked, this, &PlayToolView::reserveAction);
    connect(ui->prePlayBtn, &QPushButton::clicked, this, &PlayToolView::prePlayAction);
    connect(ui->tb_prePlayBtn, &QPushButton::clicked, this, &PlayToolView::prePlayAction);
    connect(ui->fullScreenBtn, &QPushButton::clicked, this, &PlayToolView::fullScreenAction);

    // Both groups start as hidden as their flags say.
    ui->reseveView->setVisible(m_enableReserve);
    ui->prePlayView->setVisible(m_enablePlayRate);
    updateZoomViews();
    updateViews();
    updatePlayStatus();
    updateTimeStatus();
    ui->playBtn->setToolTip(platform::localized("Play - Space"));
    ui->fullScreenBtn->setToolTip(platform::localized("Zoom"));
    setLayer(ui->tb_playBtn, Layer{kTouchBarButtonGrey, 4.0});
    // The touch bar takes this view out of the strip when it shows it.
    ui->touchBarView->hide();
}

// --- Arithmetic ---

float PlayToolView::reverseRate(bool isPlaying, float rate)
{
    if (!isPlaying)
        return -1.0f;
    switch (wholeRate(rate)) {
    case -1:
        return -2.0f;
    case -2:
        return -4.0f;
    default:
        return -1.0f;
    }
}

float PlayToolView::forwardRate(bool isPlaying, float rate)
{
    if (!isPlaying)
        return 2.0f;
    switch (wholeRate(rate)) {
    case 1:
        return 2.0f;
    case 2:
        return 4.0f;
    default:
        return 1.0f;
    }
}

QString PlayToolView::timeText(double duration, double currentTime)
{
    if (!(duration >= kShortestDuration))
        return QStringLiteral("--:--:--/--:--:--");
    const auto whole = [](double seconds) {
        return std::isfinite(seconds) ? qint64(std::trunc(seconds)) : 0;
    };
    const qint64 total = whole(duration);
    const qint64 now = whole(currentTime);
    if (duration >= kHour)
        return QString::asprintf("%02lld:%02lld:%02lld/%02lld:%02lld:%02lld", now / 3600, now % 3600 / 60,
                                 now % 60, total / 3600, total % 3600 / 60, total % 60);
    return QString::asprintf("%02lld:%02lld/%02lld:%02lld", now % 3600 / 60, now % 60, total % 3600 / 60,
                             total % 60);
}

PlayToolView::ZoomList PlayToolView::zoomList(float minZoom, float maxZoom, float currentZoom)
{
    ZoomList list;
    list.items << autoZoomText() << zoomText(minZoom);
    for (const float stop :
         {0.125f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f}) {
        if (stop > minZoom && stop < maxZoom && !list.items.contains(zoomText(stop)))
            list.items << zoomText(stop);
    }
    if (!list.items.contains(zoomText(maxZoom)))
        list.items << zoomText(maxZoom);
    const QString selected = currentZoom < kAutoZoomBelow ? autoZoomText() : zoomText(currentZoom);
    if (!list.items.contains(selected))
        list.items << selected;
    list.selected = list.items.indexOf(selected);
    return list;
}

float PlayToolView::zoomForItem(const QString& item)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(item);
    return match.hasMatch() ? match.captured().toFloat() / 100 : 0.0f;
}

QStringList PlayToolView::speedItems()
{
    return {QStringLiteral("0.5x"), QStringLiteral("1.0x"), QStringLiteral("1.5x"), QStringLiteral("2.0x")};
}

float PlayToolView::speedForIndex(quint64 index)
{
    switch (index) {
    case 1:
        return 1.0f;
    case 2:
        return 1.5f;
    case 3:
        return 2.0f;
    default:
        return 0.5f;
    }
}

// --- State ---

void PlayToolView::setIsPlaying(bool isPlaying)
{
    m_isPlaying = isPlaying;
    updatePlayStatus();
}

void PlayToolView::setIsReserve(bool isReserve)
{
    m_isReserve = isReserve;
    updatePlayStatus();
}

void PlayToolView::setRate(float rate)
{
    m_rate = rate;
    updatePlayStatus();
}

void PlayToolView::setEnableReserve(bool enable)
{
    m_enableReserve = enable;
    ui->reseveView->setVisible(enable);
    updateViews();
}

void PlayToolView::setEnablePlayRate(bool enable)
{
    m_enablePlayRate = enable;
    ui->prePlayView->setVisible(enable);
    updateViews();
}

void PlayToolView::setDuration(double duration)
{
    m_duration = duration;
    updateTimeStatus();
}

void PlayToolView::setCurrentTime(double currentTime)
{
    m_currentTime = currentTime;
    updateTimeStatus();
}

void PlayToolView::setMinZoomValue(float value)
{
    m_minZoomValue = std::min(value, m_maxZoomValue);
    updateZoomViews();
}

void PlayToolView::setMaxZoomValue(float value)
{
    m_maxZoomValue = std::max(value, m_minZoomValue);
    updateZoomViews();
}

void PlayToolView::setCurrentZoomValue(float value)
{
    m_currentZoomValue = value == 0 ? 0 : std::max(m_minZoomValue, std::min(value, m_maxZoomValue));
    updateZoomViews();
}

void PlayToolView::setSpeed(double speed)
{
    m_speed = speed;
    const qsizetype index = ui->speedView->items().indexOf(QString::asprintf("%.1fx", speed));
    // An unknown speed shows as the last entry.
    ui->speedView->setIndexOfSelected(index < 0 ? std::numeric_limits<quint64>::max() : quint64(index));
}

void PlayToolView::setSpeedClickEnable(bool enable)
{
    m_speedClickEnable = enable;
    ui->speedView->setEnabled(enable);
}

void PlayToolView::setZoomBtnEnable(bool enable)
{
    m_zoomBtnEnable = enable;
    ui->zoomView->setEnabled(enable);
}

// --- Actions ---

void PlayToolView::reportPlayStatus()
{
    if (m_playStatusUpdateHander)
        m_playStatusUpdateHander(this, m_isPlaying, m_isReserve, m_rate);
}

void PlayToolView::playAction()
{
    const bool wasPlaying = m_isPlaying;
    m_rate = wasPlaying ? 0.0f : 1.0f;
    m_isPlaying = !wasPlaying;
    m_isReserve = false;
    reportPlayStatus();
    hiddenAlert();
    updatePlayStatus();
}

void PlayToolView::reserveAction()
{
    m_rate = reverseRate(m_isPlaying, m_rate);
    m_isPlaying = true;
    m_isReserve = true;
    reportPlayStatus();
    showAlert();
    updatePlayStatus();
}

void PlayToolView::prePlayAction()
{
    m_rate = forwardRate(m_isPlaying, m_rate);
    m_isPlaying = true;
    m_isReserve = false;
    reportPlayStatus();
    showAlert();
    updatePlayStatus();
}

void PlayToolView::fullScreenAction()
{
    if (m_fullScreenHander)
        m_fullScreenHander(this);
}

void PlayToolView::play()
{
    if (!m_isPlaying)
        playAction();
}

void PlayToolView::pause()
{
    if (m_isPlaying)
        playAction();
}

void PlayToolView::showAlert()
{
    hiddenAlert();
    // The bubble shows the rate as the handler left it.
    QLabel* bubble = m_rate > 0 ? ui->prePlayLbl : ui->reseveLbl;
    const int whole = wholeRate(m_rate);
    const bool plainRate = m_rate > 0 ? whole == 1 : whole == -1;
    bubble->setText(plainRate ? QString() : QString::asprintf("%dx", std::abs(whole)));
    bubble->show();
    m_bubbleTimer.start();
}

void PlayToolView::hiddenAlert()
{
    m_bubbleTimer.stop();
    ui->reseveLbl->hide();
    ui->prePlayLbl->hide();
}

void PlayToolView::removeObserverInfo()
{
    m_bubbleTimer.stop();
}

// --- Refreshers ---

void PlayToolView::updateViews()
{
    int x = ui->reseveView->isHidden() ? kGap : ui->reseveView->geometry().right() + 1 + kGap;
    ui->playBtn->move(x, ui->playBtn->y());
    x += ui->playBtn->width() + kGap;
    if (!ui->prePlayView->isHidden()) {
        ui->prePlayView->move(x, ui->prePlayView->y());
        x += ui->prePlayView->width() + kGap;
    }
    ui->timeLineLbl->move(x, ui->timeLineLbl->y());
}

void PlayToolView::layoutRightGroup()
{
    int x = width() - kGap - ui->fullScreenBtn->width();
    ui->fullScreenBtn->move(x, ui->fullScreenBtn->y());
    x -= kGap + ui->zoomView->width();
    ui->zoomView->move(x, ui->zoomView->y());
    x -= kGap + ui->speedView->width();
    ui->speedView->move(x, ui->speedView->y());
}

void PlayToolView::updateZoomViews()
{
    ui->zoomView->reset();
    const ZoomList list = zoomList(m_minZoomValue, m_maxZoomValue, m_currentZoomValue);
    ui->zoomView->setItems(list.items);
    ui->zoomView->setIndexOfSelected(quint64(list.selected));
}

void PlayToolView::updatePlayStatus()
{
    const QIcon icon = UiImages::icon(m_isPlaying ? QStringLiteral("play_ic_pause.pdf")
                                                  : QStringLiteral("play_ic_play.pdf"));
    ui->playBtn->setIcon(icon);
    ui->tb_playBtn->setIcon(icon);
}

void PlayToolView::updateTimeStatus()
{
    const QString text = timeText(m_duration, m_currentTime);
    ui->timeLineLbl->setText(text);
    ui->tb_timeLineLbl->setText(text);
}

void PlayToolView::speedChosen(quint64 index)
{
    if (m_speedHander)
        m_speedHander(this, speedForIndex(index));
}

void PlayToolView::zoomChosen(quint64 index)
{
    setCurrentZoomValue(zoomForItem(ui->zoomView->items().value(qsizetype(index))));
    if (m_zoomHander)
        m_zoomHander(this, m_currentZoomValue);
}

void PlayToolView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRightGroup();
}

QWidget* PlayToolView::reseveView() const
{
    return ui->reseveView;
}
QPushButton* PlayToolView::reseveBtn() const
{
    return ui->reseveBtn;
}
QLabel* PlayToolView::reseveLbl() const
{
    return ui->reseveLbl;
}
QPushButton* PlayToolView::playBtn() const
{
    return ui->playBtn;
}
QWidget* PlayToolView::prePlayView() const
{
    return ui->prePlayView;
}
QPushButton* PlayToolView::prePlayBtn() const
{
    return ui->prePlayBtn;
}
QLabel* PlayToolView::prePlayLbl() const
{
    return ui->prePlayLbl;
}
QLabel* PlayToolView::timeLineLbl() const
{
    return ui->timeLineLbl;
}
BasePopView* PlayToolView::zoomView() const
{
    return ui->zoomView;
}
BasePopView* PlayToolView::speedView() const
{
    return ui->speedView;
}
QPushButton* PlayToolView::fullScreenBtn() const
{
    return ui->fullScreenBtn;
}
QWidget* PlayToolView::touchBarView() const
{
    return ui->touchBarView;
}
QPushButton* PlayToolView::tb_playBtn() const
{
    return ui->tb_playBtn;
}
QLabel* PlayToolView::tb_timeLineLbl() const
{
    return ui->tb_timeLineLbl;
}

} // namespace app
