#pragma once

#include "app/library/PlayerWindowBase.h"

#include <QUrl>

#include <memory>

namespace Ui {
class PlayWindow_Pro;
}
namespace engine {
class QVPlayerView;
}

namespace app {

// The player window for files the platform's player does not take: the same
// look and gestures as PlayWindow, driving the engine's player view, which
// decodes the file itself and reports through two callbacks. Its speeds are
// 1 and 2 forward and 1 backward. The recently played list stays with
// PlayWindow.
//
// It passes its file on as PlayWindow does, more simply: no sound track to
// mux, an MP4 export that copies the file, no flags from the hand-offs, and
// closing that never waits for the save flow.
//
// Main thread only.
class PlayWindow_Pro : public PlayerWindowBase
{
    Q_OBJECT

public:
    // A new window playing the file, listed among the open players; null
    // when the engine cannot play it (the window then leaves the list at
    // once and closes after its alert is answered).
    static PlayWindow_Pro* windowWithFile(const QUrl& url);
    ~PlayWindow_Pro() override;

    void setFileURL(const QUrl& url);
    engine::QVPlayerView* playView() const;

    // The GIF export of the file shown: the save panel with the GIF
    // options, then the GIF made behind the progress sheet.
    void exportGIFAction();
    // Makes the GIF at `url` with the size chosen in the GIF options, the
    // window held still meanwhile; `block` runs once the GIF is written.
    void processWithGIFUrl(const QUrl& url, unsigned fps, std::function<void()> block);

    void autoPlay() override;
    void playAction() override;
    void prePlayAction() override;
    void reservePlayAction() override;
    void seekTime(double seconds, bool isAccurate = true);
    // Stops playing and lets the window close at once.
    bool windowShouldClose() override;

protected:
    double itemDuration() const override;
    double itemCurrentTime() const override;
    bool isPlaying() const override;
    PlayerTimeLine::TimeTexts timeTextsFor(double duration, double position) const override;
    void setPlayerVolume(float volume) override;
    void timeLinePressed(double x) override;
    void timeLineDragged(double x) override;
    void timeLineReleased(double x) override;
    void releasePlayback() override;
    QString touchBarIdentifierPrefix() const override;
    void seekFromTouchBar(double seconds) override;
    bool needsWholeSecond() const override { return false; }
    void muxThenHandOff(const QString& outputFileType) override;
    double mp4RetryDelay() const override;
    void exportMP4To(const QString& path) override;
    void exportGIF() override { exportGIFAction(); }

private:
    PlayWindow_Pro();
    void startView(bool rewind);
    void resumeAfterScrub();

    std::unique_ptr<Ui::PlayWindow_Pro> ui;
    // When the last seek was issued, seconds since 1970.
    double m_latestSeekTimeTI = 0;
};

} // namespace app
