#pragma once

#include "app/library/PlayerWindowBase.h"
#include "platform/foundation/NotificationCenter.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
namespace Ui {
class PlayWindow;
}
namespace platform::media {
class MediaPlayer;
}

namespace app {

class AVCombiner;
class MuxProgressTicker;

// The player window of a recording or media file on the platform's player,
// with an optional separate sound file played in step. The opener makes it
// with windowWithFile(), shows it and calls autoPlay() a second later.
//
// Its class also keeps the list of recently played files, newest first, in
// "OpenInfo.plist" of the program's data folder. The list functions are
// thread-safe as far as the file is: each reads or writes it whole, and a
// write replaces it atomically. Everything else is main thread only.
//
// Its MP4 export offers three output qualities, and a recording with a
// separate sound track is muxed into one movie before the converter gets
// it. Closing a fresh recording (needSave) that was not saved asks first
// and then deletes its files, unless the editor or the converter has them.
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

    // Also names the window after the file.
    void setNeedSave(bool needSave) override;
    bool needEdit() const { return m_needEdit; }
    bool needConvert() const { return m_needConvert; }
    // The MP4 output quality options and their choice: 0 original (no
    // re-encoding), 1 high, 2 low.
    QWidget* compressView() const { return m_compressView; }
    QComboBox* compressTypePop() const { return m_compressTypePop; }
    // Muxes the movie with its sound track into `url` behind the progress
    // sheet, holding the window still meanwhile; `complention` runs once the
    // muxed movie is there. A failure is reported and ends there.
    void combineVideoTo(const QUrl& url, std::function<void()> complention);
    // The not-saved notice; `block` hears true once the user confirmed.
    void saveWithComplention(std::function<void(bool confirmed)> block);
    bool windowShouldClose() override;
    // Where a muxed movie for the converter goes: "<movie>-Convert.<ext>"
    // beside it, or the next free name.
    static QString convertPathForPath(const QString& moviePath);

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
    void loadSettingView() override;
    bool needsWholeSecond() const override { return true; }
    void muxThenHandOff(const QString& outputFileType) override;
    void converterTookFile() override;
    void editorTookFile() override;
    QString soundTrackPath() const override;
    double mp4RetryDelay() const override;
    QWidget* mp4Accessory() override { return m_compressView; }
    void exportMP4To(const QString& path) override;
    void exportGIF() override { exportGIFAction(); }

private:
    PlayWindow();
    bool canPlayFast() const;
    void startPlayers();
    void stopPlayers();
    void restartAfterSpeedChange();
    void compressTo(const QString& path, unsigned level);
    void muxFinished(const QString& output, const std::optional<platform::Error>& error,
                     const QString& target, const std::function<void()>& complention);
    // Deletes the fresh recording's files, unless they were passed on.
    void discardRecording();
    // Leaves the open players and the Window menu and tells the opener.
    void leaveForGood();

    std::unique_ptr<Ui::PlayWindow> ui;
    std::shared_ptr<platform::media::MediaPlayer> m_player;
    std::shared_ptr<platform::media::MediaPlayer> m_audioPlayer;
    QUrl m_audioURL;
    int m_timeObserverToken = -1;
    platform::ObserverToken m_endObserver;
    platform::ObserverToken m_timeJumpObserver;
    bool m_needEdit = false;
    bool m_needConvert = false;
    QWidget* m_compressView = nullptr;
    QLabel* m_compressTypeLbl = nullptr;
    QComboBox* m_compressTypePop = nullptr;
    std::shared_ptr<AVCombiner> m_combiner;
    std::unique_ptr<MuxProgressTicker> m_muxTicker;
    // Files the user exported to: never deleted as the fresh recording.
    QStringList m_exportedPaths;
};

} // namespace app
