#include "app/library/PlayWindow.h"

#include "ui_PlayWindow.h"

#include "app/base/FreeName.h"
#include "app/capture/AVCombiner.h"
#include "app/library/ExportProgressPanel.h"
#include "app/library/MuxProgressTicker.h"
#include "app/ui/VolumeBtn.h"
#include "app/ui/WindowMenuEntries.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserFolders.h"
#include "platform/media/MediaPlayer.h"
#include "platform/ui/PlayerPictureView.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace app {

Q_LOGGING_CATEGORY(lcLibrary, "vd.library")

namespace {

using platform::media::MediaPlayer;

constexpr double kPlayWindowObserverInterval = 10 / PlayerTimeLine::kTimescale; // 1/30 s
constexpr double kPlayWindowShortestPlayableFile = 1;
constexpr double kPlayWindowStoppedRate = 0.01;
constexpr double kPlayWindowScrubPlayingRate = 0.1;
constexpr double kPlayWindowRestartMargin = 0.1;
constexpr double kPlayWindowShortestSeekable = 0.1;
// Speed changes pass through a stopped moment of one frame at 30 fps.
constexpr double kPlayWindowSpeedChangePause = 1.0 / 30;
constexpr double kPlayWindowRecentMenuDelay = 3;
constexpr double kPlayWindowExportRetryDelay = 0.1;
constexpr double kPlayWindowJobStartDelay = 0.1;
constexpr double kPlayWindowCloseDelay = 0.3;
constexpr float kPlayWindowExportFps = 30;

QStringList readList()
{
    QStringList paths;
    for (const QVariant& entry : platform::PropertyList::read(PlayWindow::cacheFilePath()).toList()) {
        if (entry.typeId() == QMetaType::QString)
            paths << entry.toString();
    }
    return paths;
}

void writeList(const QStringList& paths)
{
    QDir().mkpath(QFileInfo(PlayWindow::cacheFilePath()).path());
    platform::Error error;
    if (!platform::PropertyList::write(paths, PlayWindow::cacheFilePath(),
                                       platform::PropertyList::Format::Xml, &error))
        qCWarning(lcLibrary).noquote() << "cannot write the recent files:" << error.message();
}

} // namespace

QString PlayWindow::cacheFilePath()
{
    return QDir(platform::userFolder(platform::UserFolder::Library)).filePath(kCacheFileName);
}

QStringList PlayWindow::cacheFiles()
{
    const QStringList stored = readList();
    QStringList existing;
    for (const QString& path : stored) {
        if (QFileInfo::exists(path))
            existing << path;
    }
    if (existing.size() != stored.size())
        writeList(existing);
    return existing;
}

void PlayWindow::saveCacheFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    QStringList paths = readList();
    paths.removeAll(path);
    paths.prepend(path);
    writeList(paths);
    platform::Dispatch::after(kPlayWindowRecentMenuDelay, [] {
        platform::NotificationCenter::defaultCenter().postNotificationName(kProjectUpdateNotification);
    });
}

void PlayWindow::removeOpenRecentedList()
{
    writeList({});
}

PlayWindow* PlayWindow::windowWithFile(const QUrl& url)
{
    auto* window = new PlayWindow;
    window->setFileURL(url);
    window->joinOpenPlayers();
    return window->fileURL().isEmpty() ? nullptr : window;
}

PlayWindow::PlayWindow() : ui(std::make_unique<Ui::PlayWindow>())
{
    ui->setupUi(this);
    awake(PlayerOutlets::of(*ui));
}

PlayWindow::~PlayWindow()
{
    releasePlayback();
}

void PlayWindow::setFileURL(const QUrl& url)
{
    setFileURLValue(url);
    if (m_player && m_timeObserverToken >= 0)
        m_player->removeTimeObserver(m_timeObserverToken);
    m_timeObserverToken = -1;
    m_endObserver.reset();
    m_timeJumpObserver.reset();
    if (m_player)
        m_player->pause();

    auto player = std::make_shared<MediaPlayer>(pathForURL(url));
    if (player->status() == MediaPlayer::Status::Failed || !(player->duration() >= kPlayWindowShortestPlayableFile)) {
        qCWarning(lcLibrary).noquote() << "cannot play" << url.toString() << player->error().message();
        setFileURLValue({});
        postStatusUpdate();
        showDamagedAlert();
        return;
    }
    m_player = std::move(player);
    setVideoSize(m_player->hasVideo() ? platform::PlayerPictureView::displayedMovieSize(*m_player) : QSizeF());
    m_player->setVolume(ui->volumeBtn->volume());
    ui->playView->setPlayer(m_player);

    QPointer<PlayWindow> weak(this);
    m_timeObserverToken = m_player->addPeriodicTimeObserver(kPlayWindowObserverInterval, [weak](double) {
        if (!weak)
            return;
        weak->updateTimeLine();
        weak->updatePlayStatus();
    });
    // Only this window's own item: another player reaching its end or
    // jumping must leave this one alone.
    auto& center = platform::NotificationCenter::defaultCenter();
    m_endObserver = center.addObserverForName(MediaPlayer::kDidPlayToEndTimeNotification, m_player.get(),
                                              [weak](const auto&) {
                                                  if (weak)
                                                      weak->playerItemDidReachEnd();
                                              });
    m_timeJumpObserver = center.addObserverForName(MediaPlayer::kTimeJumpedNotification, m_player.get(),
                                                   [weak](const auto&) {
                                                       if (weak)
                                                           weak->updateTimeLine();
                                                   });

    setRateValue(1);
    setNeedSave(needSave());
    updateTimeLine();
    updatePlayStatus();
    placeForVideo(Placement::Top);
}

void PlayWindow::setAudioURL(const QUrl& url)
{
    m_audioURL = url;
    m_audioPlayer.reset();
    if (url.isEmpty())
        return;
    auto audio = std::make_shared<MediaPlayer>(pathForURL(url));
    if (audio->status() == MediaPlayer::Status::Failed) {
        qCWarning(lcLibrary).noquote() << "cannot play the sound of" << url.toString();
        return;
    }
    audio->setVolume(ui->volumeBtn->volume());
    m_audioPlayer = std::move(audio);
}

double PlayWindow::itemDuration() const
{
    return m_player ? m_player->duration() : std::nan("");
}

double PlayWindow::itemCurrentTime() const
{
    return m_player ? m_player->currentTime() : std::nan("");
}

bool PlayWindow::isPlaying() const
{
    return m_player && std::abs(m_player->rate()) > kPlayWindowStoppedRate;
}

bool PlayWindow::canPlayFast() const
{
    // The platform's player plays any speed of a file with pictures.
    return m_player && m_player->hasVideo();
}

void PlayWindow::startPlayers()
{
    if (!m_player)
        return;
    if (m_audioPlayer) {
        m_audioPlayer->seek(m_player->currentTime(), 0, 0);
        m_audioPlayer->setRate(rate());
    }
    m_player->setRate(rate());
}

void PlayWindow::stopPlayers()
{
    if (m_audioPlayer)
        m_audioPlayer->pause();
    if (m_player)
        m_player->pause();
}

void PlayWindow::autoPlay()
{
    closePopups();
    if (!m_player)
        return;
    if (!isPlaying()) {
        setRateValue(1);
        if (m_player->duration() - m_player->currentTime() < kPlayWindowRestartMargin)
            seekTime(0);
        startPlayers();
    }
    hiddenAlert();
    updatePlayStatus();
}

void PlayWindow::playAction()
{
    if (!isPlaying()) {
        autoPlay();
        return;
    }
    closePopups();
    setRateValue(0);
    stopPlayers();
    hiddenAlert();
    updatePlayStatus();
}

void PlayWindow::restartAfterSpeedChange()
{
    QPointer<PlayWindow> weak(this);
    platform::Dispatch::after(kPlayWindowSpeedChangePause, [weak] {
        if (weak)
            weak->startPlayers();
    });
    showAlert();
    updatePlayStatus();
}

void PlayWindow::prePlayAction()
{
    closePopups();
    if (!m_player || isProcessGif())
        return;
    if (!isPlaying()) {
        setRateValue(canPlayFast() ? 2 : 1);
        if (m_player->duration() - m_player->currentTime() < kPlayWindowRestartMargin)
            seekTime(0);
    } else {
        stopPlayers();
        const int whole = int(rate());
        setRateValue(!canPlayFast() ? 1 : whole == 1 ? 2 : whole == 2 ? 4 : 1);
    }
    restartAfterSpeedChange();
}

void PlayWindow::reservePlayAction()
{
    closePopups();
    if (!m_player || isProcessGif())
        return;
    if (!isPlaying()) {
        setRateValue(-1);
        if (m_player->currentTime() < kPlayWindowRestartMargin)
            seekTime(m_player->duration());
    } else {
        stopPlayers();
        const int whole = int(rate());
        setRateValue(!canPlayFast() ? -1 : whole == -1 ? -2 : whole == -2 ? -4 : -1);
    }
    restartAfterSpeedChange();
}

void PlayWindow::seekTime(double seconds)
{
    if (!m_player)
        return;
    const PlayerTimeLine::SeekTolerances tolerances = PlayerTimeLine::seekTolerances(seconds, itemDuration());
    QPointer<PlayWindow> weak(this);
    m_player->seek(seconds, tolerances.before, tolerances.after, [weak, seconds](bool finished) {
        if (finished && weak && weak->m_audioPlayer)
            weak->m_audioPlayer->seek(seconds, 0, 0);
    });
}

void PlayWindow::playerItemDidReachEnd()
{
    if (m_player)
        m_player->setRate(0);
    if (m_audioPlayer)
        m_audioPlayer->pause();
    updateTimeLine();
    updatePlayStatus();
}

void PlayWindow::setPlayerVolume(float volume)
{
    if (m_player)
        m_player->setVolume(volume);
    if (m_audioPlayer)
        m_audioPlayer->setVolume(volume);
}

void PlayWindow::timeLinePressed(double x)
{
    setNeedRecoverPlayStatus(m_player && std::abs(m_player->rate()) > kPlayWindowScrubPlayingRate);
    stopPlayers();
    updatePlayStatus();
    setIsDraging(true);
    if (itemDuration() > kPlayWindowShortestSeekable) {
        setDragDuration(positionAt(x));
        seekTime(PlayerTimeLine::onSeekGrid(dragDuration()));
        updateTimeLine();
    }
}

void PlayWindow::timeLineDragged(double x)
{
    if (!(itemDuration() > kPlayWindowShortestSeekable))
        return;
    setDragDuration(positionAt(x));
    seekTime(PlayerTimeLine::onSeekGrid(dragDuration()));
    updateTimeLine();
}

void PlayWindow::timeLineReleased(double x)
{
    if (itemDuration() > kPlayWindowShortestSeekable) {
        setDragDuration(positionAt(x));
        seekTime(PlayerTimeLine::onSeekGrid(dragDuration()));
    }
    if (needRecoverPlayStatus())
        startPlayers();
    updatePlayStatus();
}

void PlayWindow::releasePlayback()
{
    m_endObserver.reset();
    m_timeJumpObserver.reset();
    if (m_player) {
        if (m_timeObserverToken >= 0)
            m_player->removeTimeObserver(m_timeObserverToken);
        m_player->setRate(0);
    }
    m_timeObserverToken = -1;
    if (ui)
        ui->playView->setPlayer(nullptr);
    m_player.reset();
    if (m_audioPlayer)
        m_audioPlayer->setRate(0);
    m_audioPlayer.reset();
}

QString PlayWindow::touchBarIdentifierPrefix() const
{
    return QStringLiteral("com.vidlark.screen.play");
}

void PlayWindow::seekFromTouchBar(double seconds)
{
    seekTime(seconds);
}

void PlayWindow::loadSettingView()
{
    m_compressView = new QWidget(this);
    m_compressTypeLbl = new QLabel(platform::localized("Output Quality"), m_compressView);
    m_compressTypePop = new QComboBox(m_compressView);
    // Index i is the compression level i.
    m_compressTypePop->addItems({platform::localized("Original Quality"), platform::localized("High Quality"),
                                 platform::localized("Low Quality")});
    m_compressTypePop->setCurrentIndex(0);
    auto* row = new QHBoxLayout(m_compressView);
    row->addStretch();
    row->addWidget(m_compressTypeLbl);
    row->addWidget(m_compressTypePop);
    row->addStretch();
    m_compressView->hide();
    PlayerWindowBase::loadSettingView();
}

void PlayWindow::setNeedSave(bool needSave)
{
    if (!fileURL().isEmpty()) {
        setSaveName(QFileInfo(moviePath()).fileName());
        setTitle(saveName());
    }
    PlayerWindowBase::setNeedSave(needSave);
}

QString PlayWindow::soundTrackPath() const
{
    return m_audioURL.isEmpty() ? QString() : pathForURL(m_audioURL);
}

double PlayWindow::mp4RetryDelay() const
{
    return kPlayWindowExportRetryDelay;
}

void PlayWindow::converterTookFile()
{
    m_needConvert = true;
    setDidSave(true);
}

void PlayWindow::editorTookFile()
{
    m_needEdit = true;
    setDidSave(true);
}

QString PlayWindow::convertPathForPath(const QString& moviePath)
{
    const QFileInfo movie(moviePath);
    const QString suffix = movie.suffix().isEmpty() ? QString() : QStringLiteral(".") + movie.suffix();
    const QString wanted = movie.completeBaseName() + QStringLiteral("-Convert") + suffix;
    const QDir folder = movie.absoluteDir();
    // An earlier conversion's movie stays as it is.
    return folder.filePath(validNameForContents(wanted, folder.entryList(QDir::Files)));
}

void PlayWindow::muxThenHandOff(const QString& outputFileType)
{
    closePopups();
    const QString sound = soundTrackPath();
    if (sound.isEmpty() || !QFileInfo::exists(sound)) {
        handOffToConverter(moviePath(), outputFileType);
        return;
    }
    const QString target = convertPathForPath(moviePath());
    QPointer<PlayWindow> weak(this);
    combineVideoTo(QUrl::fromLocalFile(target), [weak, target, outputFileType] {
        if (weak)
            weak->handOffToConverter(target, outputFileType);
    });
}

void PlayWindow::combineVideoTo(const QUrl& url, std::function<void()> complention)
{
    if (m_combiner || progressPanel())
        return;
    setIsProcessGif(true);
    beginJobSheet(platform::localized("Process Video..."));
    QPointer<PlayWindow> weak(this);
    m_muxTicker = std::make_unique<MuxProgressTicker>(itemDuration(), [weak](float progress) {
        if (weak && weak->progressPanel())
            weak->progressPanel()->setProgress(progress);
    });
    m_muxTicker->start();
    m_combiner = AVCombiner::create();
    const QString target = pathForURL(url);
    platform::Dispatch::after(kPlayWindowJobStartDelay, [weak, target, complention = std::move(complention)] {
        if (!weak)
            return;
        weak->m_combiner->combineWithVideoPath(
            weak->moviePath(), weak->soundTrackPath(), true, AVCombiner::kPresetPassthrough, {},
            [weak, target, complention](const QString& output, const std::optional<platform::Error>& error) {
                if (weak)
                    weak->muxFinished(output, error, target, complention);
            });
    });
}

void PlayWindow::muxFinished(const QString& output, const std::optional<platform::Error>& error,
                             const QString& target, const std::function<void()>& complention)
{
    m_muxTicker.reset();
    endJobSheet();
    m_combiner.reset();
    setIsProcessGif(false);
    std::optional<platform::Error> failure = error;
    if (!failure) {
        failure = platform::moveFileWithoutReplacing(output, target);
        if (failure)
            QFile::remove(output);
    }
    if (failure) {
        qCWarning(lcLibrary).noquote()
            << "could not mux the sound track into" << target << ":" << failure->message();
        showNoteAlert(platform::localized("The video could not be processed."));
        return;
    }
    if (complention)
        complention();
}

void PlayWindow::exportMP4To(const QString& path)
{
    const unsigned level = unsigned(std::max(0, m_compressTypePop->currentIndex()));
    QPointer<PlayWindow> weak(this);
    platform::Dispatch::after(kPlayWindowJobStartDelay, [weak, path, level] {
        if (weak)
            weak->compressTo(path, level);
    });
}

void PlayWindow::compressTo(const QString& path, unsigned level)
{
    if (progressPanel())
        return;
    beginJobSheet(platform::localized("Export to MP4"));
    QPointer<PlayWindow> weak(this);
    AVCombiner::compressVideoPath(
        moviePath(), soundTrackPath(), path, videoSize(), kPlayWindowExportFps, level,
        [weak](float progress) {
            qCDebug(lcLibrary).noquote() << QString::asprintf("Progress:%f", double(progress));
            if (weak && weak->progressPanel())
                weak->progressPanel()->setProgress(progress);
        },
        [weak, path](const QString&, const std::optional<platform::Error>& error) {
            if (!weak)
                return;
            weak->endJobSheet();
            if (weak->finishExport(path, error)) {
                weak->setDidSave(true);
                weak->m_exportedPaths << QFileInfo(path).absoluteFilePath();
            }
        });
}

void PlayWindow::saveWithComplention(std::function<void(bool)> block)
{
    showNoteAlert(platform::localized("The video won't be saved if you exit now. Still want to exit?"),
                  [block = std::move(block)] {
                      if (block)
                          block(true);
                  });
}

void PlayWindow::discardRecording()
{
    if (m_needEdit || m_needConvert)
        return;
    for (const QString& path : {moviePath(), soundTrackPath()}) {
        if (!path.isEmpty() && !m_exportedPaths.contains(QFileInfo(path).absoluteFilePath()))
            QFile::remove(path);
    }
}

void PlayWindow::leaveForGood()
{
    leaveOpenPlayers();
    WindowMenuEntries::shared().removeWindowsItem(this);
    postStatusUpdate();
    if (std::function<void()> complention = takeComplention())
        complention();
}

bool PlayWindow::windowShouldClose()
{
    if (isPlaying())
        playAction();
    hiddenAlert();
    updatePlayStatus();
    // The notice (or another alert) is still waiting for its answer.
    if (shownAlert())
        return false;
    QPointer<PlayWindow> weak(this);
    const auto closeSoon = [weak] {
        platform::Dispatch::after(kPlayWindowCloseDelay, [weak] {
            if (weak)
                weak->close();
        });
    };
    if (!needSave()) {
        closeSoon();
        return false;
    }
    if (didSave()) {
        discardRecording();
        leaveForGood();
        closeSoon();
        return false;
    }
    // An unsaved recording goes only once the user has said so, even when
    // the window is out of sight.
    if (!isVisible() || isMinimized()) {
        setVisible(true);
        WindowPresentation::deminiaturize(this);
        raise();
    }
    saveWithComplention([weak, closeSoon](bool confirmed) {
        if (!weak || !confirmed)
            return;
        weak->discardRecording();
        weak->leaveForGood();
        weak->hide();
        closeSoon();
    });
    return false;
}

} // namespace app
