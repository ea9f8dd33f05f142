#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/MouseEventMonitor.h"
#include "platform/ui/TouchBar.h"

#include <QPointer>
#include <QSizeF>
#include <QSlider>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class TutorialPlayView;
}
namespace platform::media {
class MediaPlayer;
}
namespace platform {
class PlayerPictureView;
}

namespace app {

class TitleBar;
class TutorialCloseAlertWindow;
class VolumeBtn;

// A small dark window that plays one tutorial movie with controls of its
// own: play/pause, the elapsed and total time, volume, full screen, a thin
// time line over the bottom of the picture that grows under the pointer and
// seeks by pressing and dragging, and touch-bar items. A cover picture may lie
// over the movie until shortly after playback began. The title bar and the
// time line hide while the pointer is outside the window (not in full
// screen). Closing through the window's close control asks first.
//
// The movie is opened and probed on a worker thread; until then the time
// texts read "--:--/--:--". The window reacts only to its own player's
// notifications.
//
// `windowWithFile` makes a new window on every call; the window deletes
// itself once closed. Main thread only.
class TutorialPlayView : public QWidget, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    static inline const QString kTutorialDidPlayKey = QStringLiteral("kTutorialDidPlayKey");
    static inline const QString kMenuItemIdentifier = QStringLiteral("com.vidlark.screen.play.menu");
    static inline const QString kProgressItemIdentifier = QStringLiteral("com.vidlark.screen.play.progress");
    static inline const QString kVolumeItemIdentifier = QStringLiteral("com.vidlark.screen.play.volume");

    // Whether the tutorial has been offered, from the user defaults.
    static bool didPlay();
    static void setDidPlay(bool didPlay);

    // A new window for the movie. A web address is assigned 0.1 s later (it
    // plays only if the player opens it), a file at once.
    static TutorialPlayView* windowWithFile(const QUrl& url);
    ~TutorialPlayView() override;

    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl& url);
    // The movie's displayed size in pixels; zero until it has been probed.
    QSizeF videoSize() const { return m_videoSize; }
    platform::media::MediaPlayer* player() const;

    // A request to show the window is ignored while it has no movie.
    void setVisible(bool visible) override;
    void coverShow(bool show);
    // Plays unless playing already, and hides the cover 1.6 s later.
    void autoPlay();
    void playAction();
    // Pauses and closes, without asking.
    void closeAction();
    void updatePlayStatus();
    // The size the window may take for a requested one.
    QSize fixSizeWithSize(QSize size) const;
    static bool isCurrentLanguageChinese();
    void volumeChanged(QSlider* slider);
    void playerItemDidReachEnd();
    // Stops playback and releases the player, the observers and the monitors
    // before the window closes; the close control asks instead (closeEvent).
    bool close();

    // The time line.
    void updateTimeLine();
    void seekTime(double time);
    bool isDraging() const { return m_isDraging; }
    void setIsDraging(bool isDraging);
    double dragDuration() const { return m_dragDuration; }
    void progressChanged(QSlider* slider);
    bool isFullScreen() const { return m_isFullScreen; }
    void toggleFullScreen();

    platform::TouchBar& touchBar();
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;

    platform::PlayerPictureView* playView() const;
    TitleBar* titleBar() const { return m_titleBar; }
    QWidget* settingCV() const;
    QWidget* timeLineCV() const;
    QWidget* timeLineView() const;
    QWidget* timeLineProgressView() const;
    QLabel* timeLineSlider() const;
    QLabel* timeLineSlider01() const;
    QWidget* tlTimeBoxView() const;
    QLabel* tlTimeBoxLbl() const;
    QPushButton* playBtn() const;
    QLabel* timeLineLbl() const;
    VolumeBtn* volumeBtn() const;
    QPushButton* zoomBtn() const;
    QLabel* coverIV() const;
    QPushButton* tb_playBtn() const { return m_tbPlayBtn; }
    QLabel* tb_timeLineLbl() const { return m_tbTimeLineLbl; }
    // The touch bar's sliders, null until their items are made.
    QSlider* progressSlider() const { return m_progressSlider; }
    QSlider* volumeSlider() const { return m_volumeSlider; }
    // The sheet asking whether to close, while it is up.
    TutorialCloseAlertWindow* closeAlert() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TutorialPlayView();
    void loadSettingView();
    void buildTouchBarViews();
    void playerDidLoad(std::shared_ptr<platform::media::MediaPlayer> player);
    void observePlayer();
    void placeForMovie();
    void layoutViews();
    bool isPlaying() const;
    void play();
    void pause();
    void windowShouldClose();
    void releasePlayback();

    // Time line (TutorialPlayViewTimeLine.cpp).
    void setUpTimeLine();
    void pointerMoved(const QPointF& globalPos);
    void setTimeLineTall(bool tall);
    QPointF seekPoint(const QPointF& windowPos) const;
    bool seekTo(double x);
    double itemDuration() const;

    std::unique_ptr<Ui::TutorialPlayView> ui;
    TitleBar* m_titleBar = nullptr;
    QUrl m_fileURL;
    QSizeF m_videoSize;
    std::shared_ptr<platform::media::MediaPlayer> m_player;
    int m_timeObserverToken = -1;
    int m_loadGeneration = 0;
    platform::ObserverToken m_timeJumpObserver;
    platform::ObserverToken m_endObserver;
    platform::MouseMonitorToken m_moveMonitor;
    bool m_needRecoverPlayStatus = false;
    double m_dragDuration = 0;
    bool m_isDraging = false;
    bool m_isFullScreen = false;
    bool m_closing = false;
    std::optional<bool> m_playStatusShown;
    QPointer<TutorialCloseAlertWindow> m_closeAlert;

    std::unique_ptr<platform::TouchBar> m_touchBar;
    QWidget* m_touchBarView = nullptr;
    QPushButton* m_tbPlayBtn = nullptr;
    QLabel* m_tbTimeLineLbl = nullptr;
    QPointer<QSlider> m_progressSlider;
    QPointer<QSlider> m_volumeSlider;
};

} // namespace app
