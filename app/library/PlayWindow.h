#pragma once

#include "app/library/PlayerWindowBase.h"
#include "platform/foundation/NotificationCenter.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace Ui {
class PlayWindow;
}
namespace platform::media {
class MediaPlayer;
}

namespace app {

// The player window of a recording or media file on the platform's player,
// with an optional separate sound file played in step. The opener makes it
// with windowWithFile(), shows it and calls autoPlay() a second later.
//
// Its class also keeps the list of recently played files, newest first, in
// "OpenInfo.plist" of the program's data folder. The list functions are
// thread-safe as far as the file is: each reads or writes it whole, and a
// write replaces it atomically. Everything else is main thread only.
class PlayWindow : public PlayerWindowBase
{
    Q_OBJECT

public:
    static inline const QString kCacheFileName = QStringLiteral("OpenInfo.plist");

    // The list file's path.
    static QString cacheFilePath();
    // The recently played files that still exist; when some are gone the
    // shorter list is written back.
    static QStringList cacheFiles();
    // Puts an existing file at the head of the list (moving it when listed)
    // and tells the menus 3 s later.
    static void saveCacheFile(const QString& path);
    // Empties the list.
    static void removeOpenRecentedList();

    // A new window playing the file, listed among the open players; null
    // when the file is damaged (its alert is then on its way and the window
    // closes once it is answered).
    static PlayWindow* windowWithFile(const QUrl& url);
    ~PlayWindow() override;

    void setFileURL(const QUrl& url);
    QUrl audioURL() const { return m_audioURL; }
    void setAudioURL(const QUrl& url);
    platform::media::MediaPlayer* player() const { return m_player.get(); }
    platform::media::MediaPlayer* audioPlayer() const { return m_audioPlayer.get(); }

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
    void seekTime(double seconds);
    void playerItemDidReachEnd();

protected:
    double itemDuration() const override;
    double itemCurrentTime() const override;
    bool isPlaying() const override;
    void setPlayerVolume(float volume) override;
    void timeLinePressed(double x) override;
    void timeLineDragged(double x) override;
    void timeLineReleased(double x) override;
    void releasePlayback() override;
    QString touchBarIdentifierPrefix() const override;
    void seekFromTouchBar(double seconds) override;

private:
    PlayWindow();
    bool canPlayFast() const;
    void startPlayers();
    void stopPlayers();
    void restartAfterSpeedChange();

    std::unique_ptr<Ui::PlayWindow> ui;
    std::shared_ptr<platform::media::MediaPlayer> m_player;
    std::shared_ptr<platform::media::MediaPlayer> m_audioPlayer;
    QUrl m_audioURL;
    int m_timeObserverToken = -1;
    platform::ObserverToken m_endObserver;
    platform::ObserverToken m_timeJumpObserver;
};

} // namespace app
