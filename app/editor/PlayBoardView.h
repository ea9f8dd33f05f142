#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class PlayBoardView;
}

namespace app {

class ProgressView;
class ZTMoveView;

// The editor's preview board: it covers the editor's content, takes the
// canvas (the play view) from its place, centres it on a dark board and lays
// a control strip over the bottom - a progress bar to scrub, play, the time
// with hours, sound and volume, and leaving the preview. The strip shows
// while the pointer is over the board; the bar grows from 6 to 10 points
// while the pointer is near it or a scrub runs, and a time box follows the
// knob while scrubbing.
//
// It plays nothing itself: it reports play, pause, seeks, volume and leaving
// through its handlers, and the editor sets its state. A scrub pauses
// playback that ran when it began and resumes it when it ends.
//
// Main thread only; owned by its Qt parent. The play view is held weakly
// and stays owned by whoever owns it.
class PlayBoardView : public QWidget
{
    Q_OBJECT

public:
    using PreviewStatusHander = std::function<void(PlayBoardView*, bool preview)>;
    using PlayStatusHander = std::function<void(PlayBoardView*, bool isPlaying)>;
    using SeekTimeHander = std::function<void(PlayBoardView*, float seconds)>;
    using VolumeHander =
        std::function<void(PlayBoardView*, bool audioEnable, bool enableChanged, float volume)>;

    static constexpr int kThinBarHeight = 6;
    static constexpr int kTallBarHeight = 10;
    static constexpr int kStripHeight = 44;
    // Seeks of a scrub go on a grid of 1/300 s.
    static constexpr std::int64_t kSeekTimescale = 300;
    // Shorter projects are not sought while scrubbing.
    static constexpr float kShortestScrubbable = 0.1f;
    static constexpr float kSilentBelow = 0.001f;

    static PlayBoardView* view(QWidget* parent = nullptr);
    explicit PlayBoardView(QWidget* parent = nullptr);
    ~PlayBoardView() override;

    // Position over duration, 0 without a duration or for what is not a
    // number or negative, 1 past the end.
    static float progressRatio(float currentTime, float duration);

    bool needShow() const { return m_needShow; }
    // Shows the board and moves the play view onto it, centred; hiding puts
    // the play view back where it was, behind that view's other children.
    void setNeedShow(bool needShow);
    QWidget* playView() const { return m_playView; }
    void setPlayView(QWidget* view) { m_playView = view; }
    QWidget* playSuperView() const { return m_playSuperView; }

    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool isPlaying);
    float duration() const { return m_duration; }
    void setDuration(float duration);
    float currentTime() const { return m_currentTime; }
    void setCurrentTime(float currentTime);
    bool isDraging() const { return m_isDraging; }
    void setIsDraging(bool isDraging);
    float dragDuration() const { return m_dragDuration; }
    bool needRecoverPlayStatus() const { return m_needRecoverPlayStatus; }
    bool audioEnable() const { return m_audioEnable; }
    void setAudioEnable(bool enable);
    float volume() const { return m_volume; }
    void setVolume(float volume);
    float cacheVolume() const { return m_cacheVolume; }

    void setPreviewStatusHander(PreviewStatusHander hander) { m_previewStatusHander = std::move(hander); }
    void setPlayStatusHander(PlayStatusHander hander) { m_playStatusHander = std::move(hander); }
    void setSeekTimeHander(SeekTimeHander hander) { m_seekTimeHander = std::move(hander); }
    void setVolumeHander(VolumeHander hander) { m_volumeHander = std::move(hander); }

    // --- Actions ---

    void playAction();
    void exitPreviewAction();
    // The sound button.
    void audioVolumeAction();
    // The volume slider, at every press, drag and release.
    void volumeChanged(float value);

    // The scrub, at a point in the board's coordinates.
    void mouseDown(const QPointF& point);
    void mouseDragged(const QPointF& point);
    void mouseUp(const QPointF& point);
    // A seek to value/timescale seconds: shown, then reported.
    void seekTime(std::int64_t value, std::int64_t timescale);
    // Follows the pointer at a global position: the strip while it is over
    // the board, the tall bar while it is near the bar.
    void pointerMoved(const QPointF& globalPos);

    void updatePlayStatus();
    void updateTimeLine();

    QWidget* playContentView() const;
    ZTMoveView* timeLineCV() const;
    QWidget* timeLineView() const;
    QWidget* timeLineProgressView() const;
    QLabel* timeLineSlider() const;
    QWidget* tlTimeBoxView() const;
    QLabel* tlTimeBoxLbl() const;
    QPushButton* playBtn() const;
    QPushButton* volumeBtn() const;
    QLabel* timeLineLbl() const;
    ProgressView* volumePV() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void awakeFromNib();
    void loadSettingView();
    void layoutViews();
    void setBarTall(bool tall);
    void centre(QWidget* view);
    // The scrub time at a board x; sends the seek when the project is long
    // enough to seek in.
    void scrubTo(double x);
    void reportVolume(bool enableChanged);
    QPointF boardPoint(const platform::MouseEvent& event) const;

    std::unique_ptr<Ui::PlayBoardView> ui;
    bool m_needShow = false;
    QPointer<QWidget> m_playView;
    QPointer<QWidget> m_playSuperView;
    bool m_isPlaying = false;
    float m_duration = 0;
    float m_currentTime = 0;
    bool m_isDraging = false;
    float m_dragDuration = 0;
    bool m_needRecoverPlayStatus = false;
    bool m_audioEnable = true;
    float m_volume = 1;
    float m_cacheVolume = 1;
    PreviewStatusHander m_previewStatusHander;
    PlayStatusHander m_playStatusHander;
    SeekTimeHander m_seekTimeHander;
    VolumeHander m_volumeHander;
    platform::MouseMonitorToken m_moveMonitor;
};

} // namespace app
