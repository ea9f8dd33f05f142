#include "app/library/PlayerWindowBase.h"

#include "app/library/ExportProgressPanel.h"
#include "app/library/ExportSavePanel.h"
#include "app/library/PlayerHandOffs.h"
#include "app/ui/ButtonTitleColor.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/PointerMoves.h"
#include "app/ui/TitleBar.h"
#include "app/ui/TouchBarSlider.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/VolumeBtn.h"
#include "app/ui/WindowMenuEntries.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {

namespace {

constexpr int kPlayerThinBarHeight = 6;
constexpr int kPlayerTallBarHeight = 10;
constexpr int kPlayerKnobSize = 18;
constexpr qreal kPlayerTimeBoxRadius = 6;
constexpr int kPlayerBadgeHideMilliseconds = 2000;
constexpr double kPlayerDamagedCloseDelay = 0.3;
constexpr double kPlayerEdgeMargin = 0.01;
constexpr int kPlayerTouchBarSliderWidth = 250;
const QColor kPlayerTouchBarGrey(74, 75, 77);
constexpr double kPlayerTouchBarShortestSeekable = 0.1;
// The title label keeps clear of the title bar's buttons on both sides.
constexpr int kPlayerTitleInset = 80;
constexpr double kPlayerRevealDelay = 0.3;
constexpr double kPlayerEditorDelay = 0.01;
constexpr int kPlayerExportRightMargin = 16;
constexpr int kPlayerEditGap = 22;
constexpr int kPlayerVolumeGap = 20;
constexpr int kPlayerRecordFileVolumeGap = 25;
constexpr qreal kPlayerExportBtnRadius = 4;
constexpr qreal kPlayerExportMenuOpenAlpha = 0.5;

Q_LOGGING_CATEGORY(lcPlayerSave, "vd.library.playersave")

// Owned by the list: a window is deleted only once it has left it and closed.
std::vector<PlayerWindowBase*>& openPlayerList()
{
    static std::vector<PlayerWindowBase*> list;
    return list;
}

QPointer<PlayerWindowBase>& lastActivePlayer()
{
    static QPointer<PlayerWindowBase> player;
    return player;
}

QColor playerColor(Qt::GlobalColor base, qreal alpha)
{
    QColor color(base);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

bool PlayerWindowBase::hasPlayWindow()
{
    return !openPlayerList().empty();
}

QList<PlayerWindowBase*> PlayerWindowBase::openPlayers()
{
    return QList<PlayerWindowBase*>(openPlayerList().begin(), openPlayerList().end());
}

PlayerWindowBase* PlayerWindowBase::frontPlayer()
{
    const auto& list = openPlayerList();
    if (list.empty())
        return nullptr;
    const auto listed = [&](QWidget* window) {
        return std::find(list.begin(), list.end(), window) != list.end();
    };
    if (auto* active = qobject_cast<PlayerWindowBase*>(QApplication::activeWindow());
        active && listed(active))
        return active;
    if (PlayerWindowBase* last = lastActivePlayer(); last && listed(last))
        return last;
    return list.back();
}

QString PlayerWindowBase::exportOthersTitle()
{
    return platform::localized("Others");
}

void PlayerWindowBase::postStatusUpdate()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(kPlayWindowStatueUpdateNotificationKey);
}

void PlayerWindowBase::joinOpenPlayers()
{
    if (!m_listed) {
        openPlayerList().push_back(this);
        m_listed = true;
    }
    postStatusUpdate();
}

void PlayerWindowBase::leaveOpenPlayers()
{
    if (!m_listed)
        return;
    auto& list = openPlayerList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_listed = false;
}

PlayerWindowBase::PlayerWindowBase(QWidget* parent) : QWidget(parent)
{
    m_badgeTimer.setSingleShot(true);
    m_badgeTimer.setInterval(kPlayerBadgeHideMilliseconds);
    connect(&m_badgeTimer, &QTimer::timeout, this, &PlayerWindowBase::hiddenAlert);
}

PlayerWindowBase::~PlayerWindowBase()
{
    if (m_listed) {
        leaveOpenPlayers();
        postStatusUpdate();
    }
    WindowMenuEntries::shared().removeWindowsItem(this);
}

void PlayerWindowBase::awake(const PlayerOutlets& outlets)
{
    m_outlets = outlets;
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setLayerBackground(this, HexColors::hex("#29272E"));

    m_titleBar = new TitleBar(this);
    m_titleBar->setBackground(playerColor(Qt::black, 0.5));
    QLabel* title = m_titleBar->titleLbl();
    title->setContentsMargins(kPlayerTitleInset, 1, kPlayerTitleInset, 1);
    title->setAlignment(Qt::AlignCenter);
    setTextColor(title, playerColor(Qt::white, 0.87));
    setAlphaValue(title, 0.7);

    setLayer(m_outlets.settingCV, Layer{std::nullopt, 10});
    setLayerBackground(m_outlets.settingBG, HexColors::hex("#29272E"));
    setAlphaValue(m_outlets.settingBG, 0.5);
    m_outlets.settingBG->lower();

    setLayerBackground(m_outlets.timeLineView, playerColor(Qt::white, 0.1));
    setLayer(m_outlets.timeLineProgressView, Layer{HexColors::accentColor(), kPlayerThinBarHeight / 2.0});
    setLayer(m_outlets.tlTimeBoxView, Layer{playerColor(Qt::black, 0.5), kPlayerTimeBoxRadius});
    m_outlets.tlTimeBoxLbl->setFont(UiFonts::system(12));
    setTextColor(m_outlets.tlTimeBoxLbl, Qt::white);
    m_outlets.tlTimeBoxView->hide();
    for (QLabel* knob : {m_outlets.timeLineSlider, m_outlets.timeLineSlider01}) {
        knob->setPixmap(UiImages::pixmap(QStringLiteral("play_timeline_knob"),
                                         QSize(kPlayerKnobSize, kPlayerKnobSize), devicePixelRatioF()));
        knob->resize(kPlayerKnobSize, kPlayerKnobSize);
        knob->hide();
    }
    for (QLabel* badge : {m_outlets.prePlayLbl, m_outlets.reseveLbl}) {
        badge->setFont(UiFonts::boldSystem(10));
        setTextColor(badge, Qt::white);
        badge->hide();
    }
    m_outlets.lrcBtn->hide();

    buildTouchBarViews();
    m_outlets.volumeBtn->setEnabled(true);
    QPointer<PlayerWindowBase> weak(this);
    m_outlets.volumeBtn->setValueHander([weak](int, float volume) {
        if (!weak)
            return;
        if (weak->m_exportMenu)
            weak->m_exportMenu->hidden();
        weak->setPlayerVolume(volume);
        if (weak->m_volumeSlider)
            weak->m_volumeSlider->setValue(int(volume * 100));
    });
    m_outlets.volumeBtn->setVolume(1.0f);

    for (QLabel* label : {m_outlets.timeLineLbl, m_tbTimeLineLbl}) {
        label->setFont(UiFonts::system(13));
        setTextColor(label, playerColor(Qt::white, 0.87));
        label->setText(QStringLiteral("--:--/--:--"));
    }

    m_outlets.reseveBtn->setIcon(UiImages::icon(QStringLiteral("play_ic_rewind")));
    m_outlets.prePlayBtn->setIcon(UiImages::icon(QStringLiteral("play_ic_forward")));
    m_outlets.editBtn->setIcon(UiImages::icon(QStringLiteral("play_ic_edit")));
    connect(m_outlets.playBtn, &QPushButton::clicked, this, [this] { playAction(); });
    connect(m_outlets.prePlayBtn, &QPushButton::clicked, this, [this] { prePlayAction(); });
    connect(m_outlets.reseveBtn, &QPushButton::clicked, this, [this] { reservePlayAction(); });
    connect(m_outlets.lrcBtn, &QPushButton::clicked, this, &PlayerWindowBase::lrcAction);
    connect(m_outlets.exportBtn, &QPushButton::clicked, this,
            [this] { exportMenuAction(m_outlets.exportBtn); });
    connect(m_outlets.editBtn, &QPushButton::clicked, this, &PlayerWindowBase::editAction);
    connect(m_tbPlayBtn, &QPushButton::clicked, this, [this] { playAction(); });
    connect(m_tbPrePlayBtn, &QPushButton::clicked, this, [this] { prePlayAction(); });
    connect(m_tbReseveBtn, &QPushButton::clicked, this, [this] { reservePlayAction(); });

    // Moves over our own windows come through the local monitor, the rest
    // of the screen's through the global one.
    m_localMonitor = watchPointerMoves(this, [this](QPointF globalPos) { pointerMoved(globalPos); });
    const platform::MouseEventKinds kinds =
        platform::MouseEventKind::Moved | platform::MouseEventKind::LeftDragged;
    m_globalMonitor = platform::MouseEventMonitor::addGlobalMonitor(kinds, [weak](const platform::MouseEvent& event) {
        if (weak)
            weak->pointerMoved(event.globalPos);
    });

    m_outlets.volumeBtn->setToolTip(platform::localized("Volume"));
    m_outlets.exportBtn->setToolTip(platform::localized("Save video file as MP4, GIF and other more."));
    m_outlets.editBtn->setToolTip(platform::localized("Edit"));
    loadSettingView();
    m_playStatusKnown = false;
    updatePlayStatus();
    layoutViews();
}

void PlayerWindowBase::buildTouchBarViews()
{
    m_touchBarView = new QWidget(this);
    m_tbReseveBtn = new QPushButton(m_touchBarView);
    m_tbPlayBtn = new QPushButton(m_touchBarView);
    m_tbPrePlayBtn = new QPushButton(m_touchBarView);
    m_tbTimeLineLbl = new QLabel(m_touchBarView);
    m_tbReseveBtn->setIcon(UiImages::icon(QStringLiteral("play_ic_rewind")));
    m_tbPrePlayBtn->setIcon(UiImages::icon(QStringLiteral("play_ic_forward")));
    auto* row = new QHBoxLayout(m_touchBarView);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* part : std::initializer_list<QWidget*>{m_tbReseveBtn, m_tbPlayBtn, m_tbPrePlayBtn, m_tbTimeLineLbl})
        row->addWidget(part);
    m_touchBarView->hide();
}

platform::TouchBar& PlayerWindowBase::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<platform::TouchBar>();
        m_touchBar->setDelegate(this);
        m_touchBar->setDefaultItemIdentifiers(
            {touchBarIdentifierPrefix() + QStringLiteral(".menu"), touchBarIdentifierPrefix() + QStringLiteral(".progress")});
    }
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> PlayerWindowBase::makeItemForIdentifier(platform::TouchBar&,
                                                                                const QString& identifier)
{
    const QString prefix = touchBarIdentifierPrefix();
    if (identifier == prefix + QStringLiteral(".menu")) {
        for (QPushButton* button : {m_tbPlayBtn, m_tbReseveBtn, m_tbPrePlayBtn})
            setLayer(button, Layer{kPlayerTouchBarGrey, 4});
        return std::make_unique<platform::TouchBarItem>(identifier, m_touchBarView);
    }
    const bool progress = identifier == prefix + QStringLiteral(".progress");
    if (!progress && identifier != prefix + QStringLiteral(".volume"))
        return nullptr;
    const TouchBarSlider item =
        makeTouchBarSlider(this, platform::localized(progress ? "TimeLine" : "Volume"), kPlayerTouchBarSliderWidth);
    QWidget* view = item.view;
    QSlider* slider = item.slider;
    if (progress) {
        const double position = m_isDraging ? m_dragDuration : itemCurrentTime();
        slider->setValue(int(PlayerTimeLine::ratio(position, itemDuration()) * 100));
        slider->setEnabled(!isPlaying());
        connect(slider, &QSlider::sliderMoved, this, [this, slider] { progressChanged(slider); });
        connect(slider, &QSlider::sliderReleased, this, [this, slider] { progressChanged(slider); });
        m_progressSlider = slider;
    } else {
        slider->setValue(int(m_outlets.volumeBtn->volume() * 100));
        slider->setEnabled(m_outlets.volumeBtn->isEnabled());
        connect(slider, &QSlider::sliderMoved, this, [this, slider] { volumeChanged(slider); });
        connect(slider, &QSlider::sliderReleased, this, [this, slider] { volumeChanged(slider); });
        m_volumeSlider = slider;
    }
    return std::make_unique<platform::TouchBarItem>(identifier, view);
}

void PlayerWindowBase::progressChanged(QSlider* slider)
{
    setIsDraging(true);
    const double duration = itemDuration();
    if (duration > kPlayerTouchBarShortestSeekable) {
        m_dragDuration = duration * slider->value() / 100;
        seekFromTouchBar(PlayerTimeLine::onSeekGrid(m_dragDuration));
    }
    updateTimeLine();
    updatePlayStatus();
    setIsDraging(false);
}

void PlayerWindowBase::volumeChanged(QSlider* slider)
{
    m_outlets.volumeBtn->setVolume(float(slider->value()) / 100);
}

QLabel* PlayerWindowBase::titleLbl() const
{
    return m_titleBar->titleLbl();
}

void PlayerWindowBase::setTitle(const QString& title)
{
    m_titleBar->titleLbl()->setText(title);
    setWindowTitle(title);
    WindowMenuEntries::shared().removeWindowsItem(this);
    WindowMenuEntries::shared().addWindowsItem(this, title);
}

void PlayerWindowBase::setVisible(bool visible)
{
    if (visible && m_fileURL.isEmpty())
        return;
    QWidget::setVisible(visible);
}

void PlayerWindowBase::setIsProcessGif(bool isProcessGif)
{
    m_isProcessGif = isProcessGif;
    // The controls stay in sight for the whole job, wherever the pointer is.
    pointerMoved(QCursor::pos());
    updateTimeLine();
}

void PlayerWindowBase::closePopups()
{
    m_outlets.volumeBtn->hiddenMenu();
    if (m_exportMenu)
        m_exportMenu->hidden();
}

void PlayerWindowBase::lrcAction()
{
    closePopups();
}

void PlayerWindowBase::showAlert()
{
    m_outlets.prePlayLbl->hide();
    m_outlets.reseveLbl->hide();
    QLabel* badge = m_rate > 0 ? m_outlets.prePlayLbl : m_outlets.reseveLbl;
    const int whole = int(m_rate);
    badge->setText(std::abs(whole) == 1 ? QString() : QStringLiteral("%1x").arg(std::abs(whole)));
    badge->show();
    m_badgeTimer.start();
}

void PlayerWindowBase::hiddenAlert()
{
    m_badgeTimer.stop();
    m_outlets.prePlayLbl->hide();
    m_outlets.reseveLbl->hide();
}

void PlayerWindowBase::updatePlayStatus()
{
    const bool playing = isPlaying();
    if (m_progressSlider)
        m_progressSlider->setEnabled(!playing);
    if (m_playStatusKnown && m_playStatusShown == playing)
        return;
    // Runs at every position refresh: the image changes only with the state.
    m_playStatusKnown = true;
    m_playStatusShown = playing;
    const QIcon icon =
        UiImages::icon(playing ? QStringLiteral("play_ic_pause.pdf") : QStringLiteral("play_ic_play.pdf"));
    m_outlets.playBtn->setIcon(icon);
    m_tbPlayBtn->setIcon(icon);
}

PlayerTimeLine::TimeTexts PlayerWindowBase::timeTextsFor(double duration, double position) const
{
    return PlayerTimeLine::timeTexts(duration, position);
}

void PlayerWindowBase::timeLineRefreshed(double)
{
}

void PlayerWindowBase::updateTimeLine()
{
    const double duration = itemDuration();
    const double position = m_isDraging ? m_dragDuration : itemCurrentTime();
    const PlayerTimeLine::TimeTexts texts = timeTextsFor(duration, position);
    m_outlets.timeLineLbl->setText(texts.timeLine);
    m_tbTimeLineLbl->setText(texts.timeLine);
    m_outlets.timeLineLbl->adjustSize();
    m_outlets.tlTimeBoxLbl->setText(texts.timeBox);

    const float ratio = PlayerTimeLine::ratio(position, duration);
    QWidget* bar = m_outlets.timeLineView;
    m_outlets.timeLineImageView->setGeometry(bar->rect());
    const PlayerTimeLine::Layout layout =
        PlayerTimeLine::layout(ratio, width(), bar->height(), m_outlets.tlTimeBoxView->width());
    m_outlets.timeLineProgressView->setGeometry(0, 0, layout.progressWidth, bar->height());
    Layer progressLayer = layerOf(m_outlets.timeLineProgressView);
    if (progressLayer.cornerRadius != layout.progressCornerRadius) {
        progressLayer.cornerRadius = layout.progressCornerRadius;
        setLayer(m_outlets.timeLineProgressView, progressLayer);
    }
    m_outlets.tlTimeBoxView->move(int(std::lround(layout.timeBoxX)), m_outlets.tlTimeBoxView->y());

    const QPoint knobCentre = bar->mapTo(this, layout.knobCentre.toPoint());
    const QRect knob(knobCentre - QPoint(kPlayerKnobSize / 2, kPlayerKnobSize / 2),
                     QSize(kPlayerKnobSize, kPlayerKnobSize));
    m_outlets.timeLineSlider01->setGeometry(knob.translated(-m_outlets.settingCV->mapTo(this, QPoint())));
    m_outlets.timeLineSlider->setGeometry(knob.translated(-m_outlets.timeLineCV->mapTo(this, QPoint())));

    m_outlets.prePlayBtn->setEnabled(1 - ratio > kPlayerEdgeMargin && !m_isProcessGif);
    m_outlets.reseveBtn->setEnabled(ratio > kPlayerEdgeMargin && !m_isProcessGif);
    m_tbPrePlayBtn->setEnabled(m_outlets.prePlayBtn->isEnabled());
    m_tbReseveBtn->setEnabled(m_outlets.reseveBtn->isEnabled());
    if (m_progressSlider)
        m_progressSlider->setValue(int(ratio * 100));
    timeLineRefreshed(position);
}

void PlayerWindowBase::setIsDraging(bool isDraging)
{
    m_isDraging = isDraging;
    m_outlets.tlTimeBoxView->setVisible(isDraging);
}

QSize PlayerWindowBase::fixSizeWithSize(QSize size) const
{
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize visible = where ? where->availableGeometry().size() : QSize(0, 0);
    // The strip under the picture keeps its height at every size.
    return PlayerTimeLine::fixSize(m_videoSize, size, visible, m_outlets.settingCV->height());
}

void PlayerWindowBase::placeForVideo(Placement placement)
{
    if (m_videoSize.isEmpty())
        return;
    const QSize size = fixSizeWithSize(this->size());
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect visible = where ? where->availableGeometry() : QRect();
    const int x = visible.x() + (visible.width() - size.width()) / 2;
    const int y = placement == Placement::Top ? visible.y() : visible.y() + (visible.height() - size.height()) / 2;
    setGeometry(QRect(QPoint(x, y), size));
}

void PlayerWindowBase::showDamagedAlert()
{
    m_damaged = true;
    QPointer<PlayerWindowBase> weak(this);
    showNoteAlert(platform::localized("The video file is damaged."), [weak] {
        platform::Dispatch::after(kPlayerDamagedCloseDelay, [weak] {
            if (weak)
                weak->close();
        });
    });
}

QWidget* PlayerWindowBase::damagedAlert() const
{
    return m_damaged ? m_alert.data() : nullptr;
}

FileNotFoundWindow* PlayerWindowBase::shownAlert() const
{
    return m_alert;
}

void PlayerWindowBase::showNoteAlert(const QString& subtitle, std::function<void()> answered)
{
    FileNotFoundWindow* alert = FileNotFoundWindow::noteSheet(this, subtitle, std::move(answered));
    m_alert = alert;
    WindowPresentation::beginSheet(this, alert);
}

double PlayerWindowBase::positionAt(double x) const
{
    return PlayerTimeLine::positionAt(itemDuration(), x, width());
}

bool PlayerWindowBase::close()
{
    if (m_closing)
        return true;
    m_closing = true;
    m_complention = {};
    if (m_exportMenu) {
        m_exportMenu->setComplention({});
        m_exportMenu->setHiddenHander({});
        m_exportMenu->hidden();
    }
    m_badgeTimer.stop();
    releasePlayback();
    m_localMonitor = {};
    m_globalMonitor = {};
    m_outlets.volumeBtn->setValueHander({});
    leaveOpenPlayers();
    WindowMenuEntries::shared().removeWindowsItem(this);
    postStatusUpdate();
    WindowPresentation::closeAndRelease(this);
    return true;
}

void PlayerWindowBase::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        QWidget::closeEvent(event);
        return;
    }
    // The close control asks the window first; the teardown closes again.
    event->ignore();
    if (windowShouldClose())
        close();
}

void PlayerWindowBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_isFullScreen) {
        const QSize allowed = fixSizeWithSize(size());
        if (allowed != size()) {
            resize(allowed);
            return;
        }
    }
    layoutViews();
    if (!m_fileURL.isEmpty())
        updateTimeLine();
}

void PlayerWindowBase::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        m_isFullScreen = windowState() & Qt::WindowFullScreen;
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        lastActivePlayer() = this;
}

void PlayerWindowBase::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Leaving the window moves the pointer where the local monitor no longer hears it.
    pointerMoved(QCursor::pos());
}

void PlayerWindowBase::layoutViews()
{
    const int stripHeight = m_outlets.settingCV->height();
    const int w = width();
    m_outlets.playView->setGeometry(0, 0, w, height() - stripHeight);
    m_outlets.settingCV->setGeometry(0, height() - stripHeight, w, stripHeight);
    m_outlets.settingBG->setGeometry(m_outlets.settingCV->rect());
    m_outlets.settingCV->raise();
    const int cvHeight = m_outlets.timeLineCV->height();
    m_outlets.timeLineCV->setGeometry(0, m_outlets.playView->height() - cvHeight, w, cvHeight);
    m_outlets.timeLineCV->raise();
    const int barHeight = m_outlets.timeLineView->height();
    m_outlets.timeLineView->setGeometry(0, cvHeight - barHeight, w, barHeight);
    // The speed controls sit in the middle of the strip, the others at its right end.
    const int middle = w / 2;
    const int y = m_outlets.playBtn->y();
    m_outlets.playBtn->move(middle - m_outlets.playBtn->width() / 2, y);
    m_outlets.reseveBtn->move(m_outlets.playBtn->x() - 16 - m_outlets.reseveBtn->width(), y);
    m_outlets.prePlayBtn->move(m_outlets.playBtn->x() + m_outlets.playBtn->width() + 16, y);
    m_outlets.reseveLbl->move(m_outlets.reseveBtn->x(), m_outlets.reseveLbl->y());
    m_outlets.prePlayLbl->move(m_outlets.prePlayBtn->x(), m_outlets.prePlayLbl->y());
    layoutSettingButtons();
    m_titleBar->setGeometry(0, 0, w, TitleBar::kHeight);
    m_titleBar->raise();
}

void PlayerWindowBase::pointerMoved(const QPointF& globalPos)
{
    const QPointF point = QPointF(mapFromGlobal(globalPos.toPoint()));
    const bool shown = QRectF(rect()).contains(point) || m_isFullScreen || m_isProcessGif;
    if (shown == m_titleBar->isHidden()) {
        m_titleBar->setHidden(!shown);
        m_outlets.timeLineCV->setHidden(!shown);
    }
    const bool over =
        m_outlets.timeLineCV->rect().contains(m_outlets.timeLineCV->mapFrom(this, point.toPoint()));
    setTimeLineTall(over || m_isDraging);
}

void PlayerWindowBase::setTimeLineTall(bool tall)
{
    const int target = tall ? kPlayerTallBarHeight : kPlayerThinBarHeight;
    QWidget* bar = m_outlets.timeLineView;
    if (std::abs(bar->height() - target) <= 0.1)
        return;
    // The bar grows upwards from the picture's bottom edge.
    bar->setGeometry(bar->x(), bar->geometry().bottom() + 1 - target, bar->width(), target);
    m_outlets.timeLineSlider->setVisible(tall);
    m_outlets.timeLineSlider01->setVisible(tall);
    updateTimeLine();
}

double PlayerWindowBase::windowX(const QMouseEvent* event) const
{
    return std::clamp(event->position().x(), 0.0, double(width()));
}

void PlayerWindowBase::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || m_isProcessGif)
        return;
    const QPoint point(int(windowX(event)), int(event->position().y()));
    if (!m_outlets.timeLineView->rect().contains(m_outlets.timeLineView->mapFrom(this, point)))
        return;
    timeLinePressed(windowX(event));
}

void PlayerWindowBase::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_isProcessGif || !m_isDraging)
        return;
    timeLineDragged(windowX(event));
}

void PlayerWindowBase::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || m_isProcessGif || !m_isDraging)
        return;
    timeLineReleased(windowX(event));
    setIsDraging(false);
}

// --- Saving and passing the file on ---

QString PlayerWindowBase::pathForURL(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

bool PlayerWindowBase::hasWholeSecond() const
{
    return std::trunc(itemDuration()) > 0;
}

void PlayerWindowBase::loadSettingView()
{
    setNeedSave(m_needSave);
    QPushButton* exportBtn = m_outlets.exportBtn;
    exportBtn->setFont(UiFonts::ownOr(exportBtn, UiFonts::named(QStringLiteral("Helvetica Bold"), 14)));
    setTitleColor(exportBtn, Qt::white);
    xr_setTitle(exportBtn, platform::localized("Save As"));
    setLayer(exportBtn, Layer{HexColors::hex("#3B99FC"), kPlayerExportBtnRadius});
    layoutSettingButtons();
}

void PlayerWindowBase::layoutSettingButtons()
{
    QPushButton* exportBtn = m_outlets.exportBtn;
    QPushButton* editBtn = m_outlets.editBtn;
    QWidget* volumeBtn = m_outlets.volumeBtn;
    exportBtn->move(width() - kPlayerExportRightMargin - exportBtn->width(), exportBtn->y());
    editBtn->move(exportBtn->x() - kPlayerEditGap - editBtn->width(), editBtn->y());
    if (m_isRecordFile) {
        const QRect label = m_outlets.timeLineLbl->geometry();
        volumeBtn->move(label.x() + label.width() + kPlayerRecordFileVolumeGap, volumeBtn->y());
    } else {
        volumeBtn->move(editBtn->x() - kPlayerVolumeGap - volumeBtn->width(), volumeBtn->y());
    }
}

void PlayerWindowBase::setNeedSave(bool needSave)
{
    m_needSave = needSave;
    if (!m_exportMenu) {
        m_exportMenu = PopMenu::menu();
        QPointer<PlayerWindowBase> weak(this);
        m_exportMenu->setComplention([weak](PopMenuWindow*, qint64, const std::optional<QString>& title) {
            if (weak && title)
                weak->exportMenuChose(*title);
        });
        m_exportMenu->setHiddenHander([weak](PopMenuWindow*) {
            if (weak)
                setAlphaValue(weak->m_outlets.exportBtn, 1.0);
        });
    }
    m_exportMenu->setItems({PopMenuItems::itemForTitle(kExportGIFTitle, false, false),
                            PopMenuItems::itemForTitle(kExportMP4Title, false, false),
                            PopMenuItems::itemForTitle(exportOthersTitle(), false, false)});
    m_exportMenu->hidden();
    m_outlets.exportBtn->setHidden(m_isRecordFile);
    layoutSettingButtons();
}

void PlayerWindowBase::setIsRecordFile(bool isRecordFile)
{
    m_isRecordFile = isRecordFile;
    m_outlets.exportBtn->setHidden(isRecordFile);
    m_outlets.editBtn->setHidden(isRecordFile);
    layoutSettingButtons();
}

void PlayerWindowBase::exportMenuAction(QWidget* sender)
{
    m_outlets.volumeBtn->hiddenMenu();
    if ((needsWholeSecond() && !hasWholeSecond()) || !m_exportMenu)
        return;
    if (m_exportMenu->isVisible()) {
        m_exportMenu->hidden();
        setAlphaValue(m_outlets.exportBtn, 1.0);
    } else {
        m_exportMenu->showInView(sender ? sender : m_outlets.exportBtn);
        setAlphaValue(m_outlets.exportBtn, kPlayerExportMenuOpenAlpha);
    }
}

void PlayerWindowBase::exportMenuChose(const QString& title)
{
    if (title == kExportMP4Title)
        exportMP4OrHandOff();
    else if (title == kExportGIFTitle)
        exportGIF();
    else if (title == exportOthersTitle())
        muxThenHandOff(QString());
}

void PlayerWindowBase::file_saveAsAction(int tag)
{
    switch (tag) {
    case SaveAsGIF:
        exportGIF();
        break;
    case SaveAsMP4:
        exportMP4OrHandOff();
        break;
    case SaveAsConvertedMP4:
        muxThenHandOff(kExportMP4Title);
        break;
    default:
        break;
    }
}

void PlayerWindowBase::exportMP4OrHandOff()
{
    // A fresh recording is saved here; a file already kept is converted.
    if (m_needSave) {
        exportMP4Action();
        return;
    }
    closePopups();
    handOffToConverter(moviePath(), kExportMP4Title);
}

void PlayerWindowBase::handOffToConverter(const QString& path, const QString& outputFileType)
{
    if (PlayerHandOffs::shared().openInConverter)
        PlayerHandOffs::shared().openInConverter(path, outputFileType);
    converterTookFile();
}

void PlayerWindowBase::exportMP4Action()
{
    exportMP4WithCheckBox(true);
}

void PlayerWindowBase::exportMP4WithCheckBox(bool checkBox)
{
    closePopups();
    if ((needsWholeSecond() && !hasWholeSecond()) || savePanel() || m_progressPanel)
        return;
    if (isPlaying()) {
        playAction();
        QPointer<PlayerWindowBase> weak(this);
        platform::Dispatch::after(mp4RetryDelay(), [weak, checkBox] {
            if (weak)
                weak->exportMP4WithCheckBox(checkBox);
        });
        return;
    }
    const QString name = QFileInfo(m_saveName).completeBaseName() + QStringLiteral(".mp4");
    QWidget* accessory = mp4Accessory();
    m_savePanel =
        openExportSavePanel(this, platform::localized("Export to MP4"), QFileInfo(moviePath()).absolutePath(),
                            name, QStringLiteral("MP4 (*.mp4 *.MP4)"), QStringLiteral("mp4"), accessory);
    connect(m_savePanel, &QFileDialog::fileSelected, this, [this](const QString& target) {
        if (!target.isEmpty())
            exportMP4To(target);
    });
    // The options belong to the window: they leave the panel before it goes.
    connect(m_savePanel, &QDialog::finished, this, [this, kept = QPointer<QWidget>(accessory)] {
        if (!kept)
            return;
        kept->hide();
        kept->setParent(this);
    });
}

QFileDialog* PlayerWindowBase::savePanel() const
{
    return m_savePanel && m_savePanel->isVisible() ? m_savePanel.data() : nullptr;
}

bool PlayerWindowBase::finishExport(const QString& path, const std::optional<platform::Error>& error)
{
    if (error) {
        qCWarning(lcPlayerSave).noquote() << "could not export" << path << ":" << error->message();
        showNoteAlert(platform::localized("The video could not be saved."));
        return false;
    }
    platform::Dispatch::after(kPlayerRevealDelay, [path] {
        if (PlayerHandOffs::shared().revealFile)
            PlayerHandOffs::shared().revealFile(path);
    });
    return true;
}

ExportProgressPanel* PlayerWindowBase::beginJobSheet(const QString& title)
{
    m_progressPanel = ExportProgressPanel::panel();
    m_progressPanel->setTitleString(title);
    m_progressPanel->beginSheetForJob(this);
    return m_progressPanel.get();
}

void PlayerWindowBase::endJobSheet()
{
    if (!m_progressPanel)
        return;
    m_progressPanel->endSheet();
    m_progressPanel.reset();
}

void PlayerWindowBase::editAction()
{
    closePopups();
    if (needsWholeSecond() && !hasWholeSecond())
        return;
    if (isPlaying())
        playAction();
    hiddenAlert();
    updatePlayStatus();
    QPointer<PlayerWindowBase> weak(this);
    const auto editorFree = [weak](bool finished) {
        if (!finished)
            return;
        platform::Dispatch::after(kPlayerEditorDelay, [weak] {
            if (weak)
                weak->openInEditor();
        });
    };
    if (PlayerHandOffs::shared().finishedCurrentEdit)
        PlayerHandOffs::shared().finishedCurrentEdit(editorFree);
    else
        editorFree(true);
}

void PlayerWindowBase::openInEditor()
{
    if (PlayerHandOffs::shared().openInEditor)
        PlayerHandOffs::shared().openInEditor(moviePath(), soundTrackPath());
    editorTookFile();
}

} // namespace app
