#include "app/home/TutorialPlayView.h"

#include "ui_TutorialPlayView.h"

#include "platform/ui/PlayerPictureView.h"
#include "app/home/TutorialCloseAlertWindow.h"
#include "app/ui/PlayerTimeLine.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TitleBar.h"
#include "app/ui/TouchBarSlider.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/VolumeBtn.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaPlayer.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QScreen>
#include <QSlider>

#include <cmath>

namespace app {

namespace {

using platform::media::MediaPlayer;

constexpr double kTutorialObserverInterval = 10 / PlayerTimeLine::kTimescale; // 1/30 s
constexpr double kWebAddressDelay = 0.1;
constexpr double kCoverHideDelay = 1.6;
constexpr double kPlayingRate = 0.01;
// Less than this left and play starts over.
constexpr double kRestartMargin = 0.1;
constexpr int kTutorialTouchBarSliderWidth = 250;
const QColor kTutorialTouchBarGrey(74, 75, 77);
const QString kNoTimeText = QStringLiteral("--:--/--:--");

QString tutorialPathFor(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

bool TutorialPlayView::didPlay()
{
    return platform::UserDefaults::standardUserDefaults().boolForKey(kTutorialDidPlayKey);
}

void TutorialPlayView::setDidPlay(bool didPlay)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(didPlay, kTutorialDidPlayKey);
    defaults.synchronize();
}

TutorialPlayView* TutorialPlayView::windowWithFile(const QUrl& url)
{
    auto* window = new TutorialPlayView;
    if (url.toString().contains(QLatin1String("http"))) {
        QPointer<TutorialPlayView> guard(window);
        platform::Dispatch::after(kWebAddressDelay, [guard, url] {
            if (guard)
                guard->setFileURL(url);
        });
    } else {
        window->setFileURL(url);
    }
    return window;
}

TutorialPlayView::TutorialPlayView() : ui(std::make_unique<Ui::TutorialPlayView>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setLayerBackground(this, HexColors::hex("#29272E"));

    m_titleBar = new TitleBar(this);
    QColor titleBackground(Qt::black);
    titleBackground.setAlphaF(0.5f);
    m_titleBar->setBackground(titleBackground);

    setUpTimeLine();
    buildTouchBarViews();
    loadSettingView();
    ui->volumeBtn->setToolTip(platform::localized("Volume"));
    layoutViews();
}

TutorialPlayView::~TutorialPlayView()
{
    releasePlayback();
}

void TutorialPlayView::loadSettingView()
{
    setLayer(ui->settingCV, Layer{std::nullopt, 10});
    setLayerBackground(ui->settingBG, HexColors::hex("#29272E"));
    setAlphaValue(ui->settingBG, 0.5);
    ui->settingBG->lower();

    ui->volumeBtn->setEnabled(true);
    QPointer<TutorialPlayView> weak(this);
    ui->volumeBtn->setValueHander([weak](int, float volume) {
        if (!weak)
            return;
        if (weak->m_player)
            weak->m_player->setVolume(volume);
        if (weak->m_volumeSlider)
            weak->m_volumeSlider->setValue(int(volume * 100));
    });
    ui->volumeBtn->setVolume(1.0f);

    QColor timeText(Qt::white);
    timeText.setAlphaF(0.87f);
    for (QLabel* label : {ui->timeLineLbl, m_tbTimeLineLbl}) {
        label->setFont(UiFonts::system(13));
        setTextColor(label, timeText);
        label->setText(kNoTimeText);
    }
    connect(ui->playBtn, &QPushButton::clicked, this, &TutorialPlayView::playAction);
    connect(m_tbPlayBtn, &QPushButton::clicked, this, &TutorialPlayView::playAction);
    connect(ui->zoomBtn, &QPushButton::clicked, this, &TutorialPlayView::toggleFullScreen);
    ui->zoomBtn->setIcon(UiImages::icon(QStringLiteral("edit_ic_zoom_full")));
    updatePlayStatus();
}

void TutorialPlayView::buildTouchBarViews()
{
    m_touchBarView = new QWidget(this);
    m_tbPlayBtn = new QPushButton(m_touchBarView);
    m_tbTimeLineLbl = new QLabel(m_touchBarView);
    auto* row = new QHBoxLayout(m_touchBarView);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_tbPlayBtn);
    row->addWidget(m_tbTimeLineLbl);
    m_touchBarView->hide();
}

void TutorialPlayView::setFileURL(const QUrl& url)
{
    m_fileURL = url;
    if (m_player && m_timeObserverToken >= 0)
        m_player->removeTimeObserver(m_timeObserverToken);
    m_timeObserverToken = -1;
    const int generation = ++m_loadGeneration;
    QPointer<TutorialPlayView> guard(this);
    const QString path = tutorialPathFor(url);
    // Opening probes the file (or waits on the network): off the main thread.
    platform::Dispatch::global()->async([guard, path, generation] {
        auto player = std::make_shared<MediaPlayer>(path);
        platform::Dispatch::async([guard, player, generation] {
            if (guard && guard->m_loadGeneration == generation && !guard->m_closing)
                guard->playerDidLoad(player);
        });
    });
}

void TutorialPlayView::playerDidLoad(std::shared_ptr<MediaPlayer> player)
{
    if (m_player)
        m_player->pause();
    m_player = std::move(player);
    m_videoSize = m_player->hasVideo() ? platform::PlayerPictureView::displayedMovieSize(*m_player) : QSizeF();
    m_player->setVolume(ui->volumeBtn->volume());
    ui->playView->setPlayer(m_player);
    observePlayer();
    updateTimeLine();
    updatePlayStatus();
    ui->settingCV->raise();
    if (!m_videoSize.isEmpty())
        placeForMovie();
}

void TutorialPlayView::observePlayer()
{
    QPointer<TutorialPlayView> weak(this);
    m_timeObserverToken = m_player->addPeriodicTimeObserver(kTutorialObserverInterval, [weak](double) {
        if (!weak)
            return;
        weak->updateTimeLine();
        weak->updatePlayStatus();
    });
    // Only this window's own player: another movie ending elsewhere in the
    // program must not stop this one.
    auto& center = platform::NotificationCenter::defaultCenter();
    m_timeJumpObserver =
        center.addObserverForName(MediaPlayer::kTimeJumpedNotification, m_player.get(), [weak](const auto&) {
            if (weak)
                weak->updateTimeLine();
        });
    m_endObserver = center.addObserverForName(MediaPlayer::kDidPlayToEndTimeNotification, m_player.get(),
                                              [weak](const auto&) {
                                                  if (weak)
                                                      weak->playerItemDidReachEnd();
                                              });
}

void TutorialPlayView::placeForMovie()
{
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect visible = where ? where->availableGeometry() : QRect();
    const QSize size = fixSizeWithSize(this->size());
    setGeometry(
        QRect(QPoint(visible.right() + 1 - size.width(), visible.bottom() + 1 - size.height()), size));
}

QSize TutorialPlayView::fixSizeWithSize(QSize size) const
{
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize visible = where ? where->availableGeometry().size() : QSize(0, 0);
    // The control strip under the picture keeps its height at every size.
    return PlayerTimeLine::fixSize(m_videoSize, size, visible, ui->settingCV->height());
}

platform::media::MediaPlayer* TutorialPlayView::player() const
{
    return m_player.get();
}

void TutorialPlayView::setVisible(bool visible)
{
    if (visible && m_fileURL.isEmpty())
        return;
    QWidget::setVisible(visible);
}

bool TutorialPlayView::isCurrentLanguageChinese()
{
    const QStringList languages = QLocale().uiLanguages();
    return !languages.isEmpty() && languages.first().toLower().contains(QLatin1String("zh"));
}

void TutorialPlayView::coverShow(bool show)
{
    if (!show) {
        ui->coverIV->hide();
        return;
    }
    const QString name = isCurrentLanguageChinese() ? QStringLiteral("editVideoCut_cn.png")
                                                    : QStringLiteral("editVideoCut_en.png");
    ui->coverIV->setPixmap(UiImages::pixmap(name, ui->coverIV->size(), devicePixelRatioF()));
    ui->coverIV->show();
}

bool TutorialPlayView::isPlaying() const
{
    return m_player && std::abs(m_player->rate()) > kPlayingRate;
}

void TutorialPlayView::play()
{
    if (!m_player)
        return;
    if (m_player->duration() - m_player->currentTime() < kRestartMargin)
        seekTime(0);
    m_player->setRate(1);
}

void TutorialPlayView::pause()
{
    if (m_player)
        m_player->pause();
}

void TutorialPlayView::playAction()
{
    ui->volumeBtn->hiddenMenu();
    if (isPlaying())
        pause();
    else
        play();
    updatePlayStatus();
}

void TutorialPlayView::autoPlay()
{
    ui->volumeBtn->hiddenMenu();
    if (!isPlaying())
        play();
    updatePlayStatus();
    QPointer<TutorialPlayView> guard(this);
    platform::Dispatch::after(kCoverHideDelay, [guard] {
        if (guard)
            guard->coverShow(false);
    });
}

void TutorialPlayView::closeAction()
{
    if (isPlaying())
        pause();
    close();
}

void TutorialPlayView::updatePlayStatus()
{
    const bool playing = isPlaying();
    if (m_playStatusShown != playing) {
        // Runs at every tick of the time observer: images change only with the state.
        m_playStatusShown = playing;
        const QIcon icon = UiImages::icon(playing ? QStringLiteral("play_ic_pause.pdf")
                                                  : QStringLiteral("play_ic_play.pdf"));
        ui->playBtn->setIcon(icon);
        m_tbPlayBtn->setIcon(icon);
    }
    if (m_progressSlider)
        m_progressSlider->setEnabled(!playing);
}

void TutorialPlayView::playerItemDidReachEnd()
{
    if (m_player)
        m_player->setRate(0);
    updateTimeLine();
    updatePlayStatus();
}

void TutorialPlayView::volumeChanged(QSlider* slider)
{
    ui->volumeBtn->setVolume(float(slider->value()) / 100);
}

void TutorialPlayView::toggleFullScreen()
{
    if (m_isFullScreen) {
        showNormal();
        return;
    }
    m_isFullScreen = true;
    showFullScreen();
}

void TutorialPlayView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (windowState() & Qt::WindowFullScreen) {
        m_isFullScreen = true;
        ui->zoomBtn->setIcon(UiImages::icon(QStringLiteral("edit_ic_zoom_small")));
    } else {
        m_isFullScreen = false;
        ui->zoomBtn->setIcon(UiImages::icon(QStringLiteral("edit_ic_zoom_full")));
    }
}

void TutorialPlayView::resizeEvent(QResizeEvent* event)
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
    // Until the movie is there the texts keep their placeholder.
    if (m_player)
        updateTimeLine();
}

void TutorialPlayView::layoutViews()
{
    const int stripHeight = ui->settingCV->height();
    const int w = width();
    ui->playView->setGeometry(0, 0, w, height() - stripHeight);
    ui->settingCV->setGeometry(0, height() - stripHeight, w, stripHeight);
    ui->settingBG->setGeometry(ui->settingCV->rect());
    ui->coverIV->setGeometry(ui->playView->rect());
    const int cvHeight = ui->timeLineCV->height();
    ui->timeLineCV->setGeometry(0, ui->playView->height() - cvHeight, w, cvHeight);
    const int barHeight = ui->timeLineView->height();
    ui->timeLineView->setGeometry(0, cvHeight - barHeight, w, barHeight);
    const int right = w - 16;
    ui->zoomBtn->move(right - ui->zoomBtn->width(), ui->zoomBtn->y());
    ui->volumeBtn->move(ui->zoomBtn->x() - 12 - ui->volumeBtn->width(), ui->volumeBtn->y());
    m_titleBar->setGeometry(0, 0, w, TitleBar::kHeight);
    m_titleBar->raise();
}

void TutorialPlayView::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    windowShouldClose();
}

void TutorialPlayView::windowShouldClose()
{
    if (isPlaying())
        pause();
    updatePlayStatus();
    if (m_closeAlert)
        return;
    TutorialCloseAlertWindow* alert = TutorialCloseAlertWindow::window();
    if (!alert)
        return;
    QPointer<TutorialPlayView> weak(this);
    alert->setHandle([weak](bool confirmed, TutorialCloseAlertWindow* answered) {
        if (!weak)
            return;
        WindowPresentation::endSheet(weak, answered);
        if (confirmed) {
            weak->setVisible(false);
            weak->close();
        }
    });
    m_closeAlert = alert;
    alert->beginSheetModalForWindow(this);
}

bool TutorialPlayView::close()
{
    m_closing = true;
    releasePlayback();
    WindowPresentation::closeAndRelease(this);
    return true;
}

void TutorialPlayView::releasePlayback()
{
    ++m_loadGeneration;
    m_timeJumpObserver.reset();
    m_endObserver.reset();
    if (m_player) {
        if (m_timeObserverToken >= 0)
            m_player->removeTimeObserver(m_timeObserverToken);
        m_player->setRate(0);
    }
    m_timeObserverToken = -1;
    ui->playView->setPlayer(nullptr);
    m_player.reset();
    m_moveMonitor.reset();
    ui->volumeBtn->setValueHander({});
    if (m_closeAlert) {
        WindowPresentation::endSheet(this, m_closeAlert);
        WindowPresentation::closeAndRelease(m_closeAlert);
    }
}

platform::TouchBar& TutorialPlayView::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<platform::TouchBar>();
        m_touchBar->setDelegate(this);
        m_touchBar->setDefaultItemIdentifiers({kMenuItemIdentifier, kProgressItemIdentifier});
    }
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> TutorialPlayView::makeItemForIdentifier(platform::TouchBar&,
                                                                                const QString& identifier)
{
    if (identifier == kMenuItemIdentifier) {
        setLayer(m_tbPlayBtn, Layer{kTutorialTouchBarGrey, 4});
        return std::make_unique<platform::TouchBarItem>(identifier, m_touchBarView);
    }
    if (identifier != kProgressItemIdentifier && identifier != kVolumeItemIdentifier)
        return nullptr;
    const bool progress = identifier == kProgressItemIdentifier;
    const TouchBarSlider item =
        makeTouchBarSlider(this, platform::localized(progress ? "TimeLine" : "Volume"), kTutorialTouchBarSliderWidth);
    QWidget* view = item.view;
    QSlider* slider = item.slider;
    if (progress) {
        const double position = m_isDraging ? m_dragDuration : (m_player ? m_player->currentTime() : 0.0);
        slider->setValue(int(PlayerTimeLine::ratio(position, itemDuration()) * 100));
        slider->setEnabled(!isPlaying());
        // Sent while the knob is dragged and when it is let go.
        connect(slider, &QSlider::sliderMoved, this, [this, slider] { progressChanged(slider); });
        connect(slider, &QSlider::sliderReleased, this, [this, slider] { progressChanged(slider); });
        m_progressSlider = slider;
    } else {
        slider->setValue(int(ui->volumeBtn->volume() * 100));
        slider->setEnabled(ui->volumeBtn->isEnabled());
        connect(slider, &QSlider::sliderMoved, this, [this, slider] { volumeChanged(slider); });
        connect(slider, &QSlider::sliderReleased, this, [this, slider] { volumeChanged(slider); });
        m_volumeSlider = slider;
    }
    return std::make_unique<platform::TouchBarItem>(identifier, view);
}

platform::PlayerPictureView* TutorialPlayView::playView() const
{
    return ui->playView;
}
QWidget* TutorialPlayView::settingCV() const
{
    return ui->settingCV;
}
QWidget* TutorialPlayView::timeLineCV() const
{
    return ui->timeLineCV;
}
QWidget* TutorialPlayView::timeLineView() const
{
    return ui->timeLineView;
}
QWidget* TutorialPlayView::timeLineProgressView() const
{
    return ui->timeLineProgressView;
}
QLabel* TutorialPlayView::timeLineSlider() const
{
    return ui->timeLineSlider;
}
QLabel* TutorialPlayView::timeLineSlider01() const
{
    return ui->timeLineSlider01;
}
QWidget* TutorialPlayView::tlTimeBoxView() const
{
    return ui->tlTimeBoxView;
}
QLabel* TutorialPlayView::tlTimeBoxLbl() const
{
    return ui->tlTimeBoxLbl;
}
QPushButton* TutorialPlayView::playBtn() const
{
    return ui->playBtn;
}
QLabel* TutorialPlayView::timeLineLbl() const
{
    return ui->timeLineLbl;
}
VolumeBtn* TutorialPlayView::volumeBtn() const
{
    return ui->volumeBtn;
}
QPushButton* TutorialPlayView::zoomBtn() const
{
    return ui->zoomBtn;
}
QLabel* TutorialPlayView::coverIV() const
{
    return ui->coverIV;
}
TutorialCloseAlertWindow* TutorialPlayView::closeAlert() const
{
    return m_closeAlert;
}

} // namespace app
