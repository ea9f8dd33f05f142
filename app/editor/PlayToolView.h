#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class PlayToolView;
}

namespace app {

class BasePopView;

// The strip of playback controls between the editor's canvas and its
// timeline: reverse group, play button, fast-forward group and time label
// from the left; the selected clip's speed, the canvas zoom and the preview
// button on the right; and the view the editor's touch bar shows for play.
//
// It holds the play state the editor shows - (isPlaying, isReserve, rate):
// stopped (no, no, 0), playing (yes, no, 1), fast forward (yes, no, 2 or 4),
// reverse (yes, yes, -1, -2 or -4) - and reports every press through its
// handlers; it never plays anything itself. The owner may set the state at
// any time, also from inside a handler.
//
// Main thread only; owned by its Qt parent.
class PlayToolView : public QWidget
{
    Q_OBJECT

public:
    using PlayStatusUpdateHander =
        std::function<void(PlayToolView*, bool isPlaying, bool isReserve, float rate)>;
    using ValueHander = std::function<void(PlayToolView*, float value)>;
    using FullScreenHander = std::function<void(PlayToolView*)>;
    using AdjustZoomHandle = std::function<void(bool adjusting)>;

    static constexpr int kRateBubbleMilliseconds = 2000;

    static PlayToolView* view(QWidget* parent = nullptr);
    explicit PlayToolView(QWidget* parent = nullptr);
    ~PlayToolView() override;

    // --- The state's arithmetic, free of widgets ---

    // The rates the reverse and fast-forward buttons step to from a state.
    static float reverseRate(bool isPlaying, float rate);
    static float forwardRate(bool isPlaying, float rate);
    // "--:--:--/--:--:--" without a duration, "mm:ss/mm:ss" under an hour,
    // "hh:mm:ss/hh:mm:ss" from an hour on; whole seconds.
    static QString timeText(double duration, double currentTime);
    // The zoom entries from "Auto" through the range, and the entry of the
    // current factor (appended when the range lacks it).
    struct ZoomList
    {
        QStringList items;
        qsizetype selected = 0;
    };
    static ZoomList zoomList(float minZoom, float maxZoom, float currentZoom);
    // The factor an entry's text stands for ("Auto": 0).
    static float zoomForItem(const QString& item);
    static QStringList speedItems();
    static float speedForIndex(quint64 index);

    // --- State ---

    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool isPlaying);
    bool isReserve() const { return m_isReserve; }
    void setIsReserve(bool isReserve);
    float rate() const { return m_rate; }
    void setRate(float rate);
    bool enableReserve() const { return m_enableReserve; }
    void setEnableReserve(bool enable);
    bool enablePlayRate() const { return m_enablePlayRate; }
    void setEnablePlayRate(bool enable);
    double duration() const { return m_duration; }
    void setDuration(double duration);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double currentTime);
    float minZoomValue() const { return m_minZoomValue; }
    void setMinZoomValue(float value);
    float maxZoomValue() const { return m_maxZoomValue; }
    void setMaxZoomValue(float value);
    // 0 stands for "Auto".
    float currentZoomValue() const { return m_currentZoomValue; }
    void setCurrentZoomValue(float value);
    double speed() const { return m_speed; }
    void setSpeed(double speed);
    bool speedClickEnable() const { return m_speedClickEnable; }
    void setSpeedClickEnable(bool enable);
    bool zoomBtnEnable() const { return m_zoomBtnEnable; }
    void setZoomBtnEnable(bool enable);

    void setPlayStatusUpdateHander(PlayStatusUpdateHander hander)
    {
        m_playStatusUpdateHander = std::move(hander);
    }
    void setZoomHander(ValueHander hander) { m_zoomHander = std::move(hander); }
    void setSpeedHander(ValueHander hander) { m_speedHander = std::move(hander); }
    void setFullScreenHander(FullScreenHander hander) { m_fullScreenHander = std::move(hander); }
    void setAdjustZoomHandle(AdjustZoomHandle handle) { m_adjustZoomHandle = std::move(handle); }

    // --- Actions ---

    void playAction();
    void reserveAction();
    void prePlayAction();
    void fullScreenAction();
    // Presses play only when stopped, and only when playing.
    void play();
    void pause();

    // The rate bubble: shown for two seconds after reverse or fast forward.
    void showAlert();
    void hiddenAlert();
    void updateViews();
    void updateZoomViews();
    void updatePlayStatus();
    void updateTimeStatus();
    // Cancels the pending bubble hide; the editor calls it before it lets
    // the tool bar go.
    void removeObserverInfo();

    QWidget* reseveView() const;
    QPushButton* reseveBtn() const;
    QLabel* reseveLbl() const;
    QPushButton* playBtn() const;
    QWidget* prePlayView() const;
    QPushButton* prePlayBtn() const;
    QLabel* prePlayLbl() const;
    QLabel* timeLineLbl() const;
    BasePopView* zoomView() const;
    BasePopView* speedView() const;
    QPushButton* fullScreenBtn() const;
    QWidget* touchBarView() const;
    QPushButton* tb_playBtn() const;
    QLabel* tb_timeLineLbl() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void awakeFromNib();
    void layoutRightGroup();
    void reportPlayStatus();
    void speedChosen(quint64 index);
    void zoomChosen(quint64 index);

    std::unique_ptr<Ui::PlayToolView> ui;
    bool m_isPlaying = false;
    bool m_isReserve = false;
    float m_rate = 0;
    bool m_enableReserve = false;
    bool m_enablePlayRate = false;
    double m_duration = 0;
    double m_currentTime = 0;
    float m_minZoomValue = 0;
    float m_maxZoomValue = 0;
    float m_currentZoomValue = 0;
    double m_speed = 1.0;
    bool m_speedClickEnable = true;
    bool m_zoomBtnEnable = true;
    QTimer m_bubbleTimer;
    PlayStatusUpdateHander m_playStatusUpdateHander;
    ValueHander m_zoomHander;
    ValueHander m_speedHander;
    FullScreenHander m_fullScreenHander;
    AdjustZoomHandle m_adjustZoomHandle;
};

} // namespace app
