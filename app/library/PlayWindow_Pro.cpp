#include "app/library/PlayWindow_Pro.h"

#include "ui_PlayWindow_Pro.h"

#include "app/ui/VolumeBtn.h"
#include "engine/model/QVSource.h"
#include "engine/views/QVPlayerView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcEnginePlayer, "vd.library.player")

constexpr float kShortestEnginePlayable = 0.01f;
constexpr float kEngineRestartMargin = 0.1f;
constexpr double kEngineShortestSeekable = 0.1;
constexpr float kEngineSpeedSlack = 0.001f;
// Dragging seeks at most this often; the decoder cannot keep up with more.
constexpr double kEngineDragSeekInterval = 0.2;
constexpr double kEngineResumeDelay = 0.3;
// A playing file gets one frame at 30 fps to pause before its export.
constexpr double kEngineExportRetryDelay = 1.0 / 30;

double secondsSince1970()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000;
}

} // namespace

PlayWindow_Pro* PlayWindow_Pro::windowWithFile(const QUrl& url)
{
    auto* window = new PlayWindow_Pro;
    window->joinOpenPlayers();
    window->setFileURL(url);
    return window->fileURL().isEmpty() ? nullptr : window;
}

PlayWindow_Pro::PlayWindow_Pro() : ui(std::make_unique<Ui::PlayWindow_Pro>())
{
    ui->setupUi(this);
    awake(PlayerOutlets::of(*ui));
}

PlayWindow_Pro::~PlayWindow_Pro()
{
    releasePlayback();
}

engine::QVPlayerView* PlayWindow_Pro::playView() const
{
    return ui->playView;
}

void PlayWindow_Pro::setFileURL(const QUrl& url)
{
    setFileURLValue(url);
    setNeedSave(needSave());
    engine::QVPlayerView* view = ui->playView;
    view->pause();
    view->setFilePath(pathForURL(url));

    const QSizeF size = view->source() ? view->source()->originalSize() : QSizeF(std::nan(""), std::nan(""));
    const bool sized = !std::isnan(size.width()) && !std::isnan(size.height()) && size.width() * size.height() >= 1;
    if (!(view->duration() >= kShortestEnginePlayable) || !sized) {
        qCWarning(lcEnginePlayer).noquote()
            << "cannot play" << url.toString() << "lasting" << view->duration() << "s, sized" << size;
        setFileURLValue({});
        leaveOpenPlayers();
        postStatusUpdate();
        showDamagedAlert();
        return;
    }
    setVideoSize(size);
    qCInfo(lcEnginePlayer) << "VideoSize:" << size;

    QPointer<PlayWindow_Pro> weak(this);
    view->setPlayStatusHandler([weak](bool playing) {
        if (!weak || playing)
            return;
        weak->updateTimeLine();
        weak->updatePlayStatus();
    });
    view->setPlayProcessHandler([weak](bool finished, float, float) {
        if (!weak)
            return;
        weak->updateTimeLine();
        if (finished) {
            weak->ui->playView->pause();
            weak->seekTime(0, true);
            weak->updateTimeLine();
            weak->updatePlayStatus();
        }
    });
    view->setVolume(ui->volumeBtn->volume());

    setRateValue(1);
    setSaveName(QFileInfo(pathForURL(url)).fileName());
    setTitle(saveName());
    updateTimeLine();
    updatePlayStatus();
    placeForVideo(Placement::Centred);
}

double PlayWindow_Pro::itemDuration() const
{
    return ui->playView->duration();
}

double PlayWindow_Pro::itemCurrentTime() const
{
    return ui->playView->currentTime();
}

bool PlayWindow_Pro::isPlaying() const
{
    return ui->playView->isPlaying();
}

PlayerTimeLine::TimeTexts PlayWindow_Pro::timeTextsFor(double duration, double position) const
{
    return PlayerTimeLine::unlimitedTimeTexts(duration, position);
}

void PlayWindow_Pro::startView(bool rewind)
{
    engine::QVPlayerView* view = ui->playView;
    const float speed = std::abs(rate());
    if (std::abs(view->speed() - speed) >= kEngineSpeedSlack)
        view->setSpeed(speed);
    view->setIsRewind(rewind);
    view->play();
}

void PlayWindow_Pro::autoPlay()
{
    closePopups();
    if (fileURL().isEmpty())
        return;
    if (!isPlaying()) {
        setRateValue(1);
        if (itemDuration() - itemCurrentTime() < kEngineRestartMargin)
            seekTime(0);
        startView(false);
    }
    hiddenAlert();
    updatePlayStatus();
}

void PlayWindow_Pro::playAction()
{
    if (!isPlaying()) {
        autoPlay();
        return;
    }
    closePopups();
    ui->playView->pause();
    hiddenAlert();
    updatePlayStatus();
}

void PlayWindow_Pro::prePlayAction()
{
    closePopups();
    if (fileURL().isEmpty() || isProcessGif())
        return;
    if (isPlaying()) {
        setRateValue(int(rate()) == 1 ? 2 : 1);
        ui->playView->pause();
    } else {
        setRateValue(2);
        if (itemDuration() - itemCurrentTime() < kEngineRestartMargin)
            seekTime(0);
    }
    startView(false);
    showAlert();
    updatePlayStatus();
}

void PlayWindow_Pro::reservePlayAction()
{
    closePopups();
    if (fileURL().isEmpty() || isProcessGif())
        return;
    setRateValue(-1);
    if (isPlaying())
        ui->playView->pause();
    else if (itemCurrentTime() < kEngineRestartMargin)
        seekTime(itemDuration());
    startView(true);
    showAlert();
    updatePlayStatus();
}

void PlayWindow_Pro::seekTime(double seconds, bool isAccurate)
{
    m_latestSeekTimeTI = secondsSince1970();
    ui->playView->seekToTime(float(seconds), isAccurate);
}

void PlayWindow_Pro::setPlayerVolume(float volume)
{
    ui->playView->setVolume(volume);
}

void PlayWindow_Pro::timeLinePressed(double x)
{
    engine::QVPlayerView* view = ui->playView;
    setNeedRecoverPlayStatus(view->isPlaying());
    if (view->isPlaying())
        view->pause();
    view->willSeek();
    updatePlayStatus();
    setIsDraging(true);
    if (itemDuration() > kEngineShortestSeekable) {
        setDragDuration(positionAt(x));
        updateTimeLine();
    }
}

void PlayWindow_Pro::timeLineDragged(double x)
{
    if (!(itemDuration() > kEngineShortestSeekable))
        return;
    setDragDuration(positionAt(x));
    if (std::abs(secondsSince1970() - m_latestSeekTimeTI) > kEngineDragSeekInterval)
        seekTime(PlayerTimeLine::onSeekGrid(dragDuration()));
    updateTimeLine();
}

void PlayWindow_Pro::timeLineReleased(double x)
{
    if (itemDuration() > kEngineShortestSeekable) {
        setDragDuration(positionAt(x));
        seekTime(PlayerTimeLine::onSeekGrid(dragDuration()), true);
    }
    QPointer<PlayWindow_Pro> weak(this);
    platform::Dispatch::after(kEngineResumeDelay, [weak] {
        if (weak)
            weak->resumeAfterScrub();
    });
    updateTimeLine();
}

void PlayWindow_Pro::resumeAfterScrub()
{
    if (needRecoverPlayStatus()) {
        engine::QVPlayerView* view = ui->playView;
        const float speed = std::abs(rate());
        if (std::abs(view->speed() - speed) >= kEngineSpeedSlack)
            view->setSpeed(speed);
        view->play();
    }
    updatePlayStatus();
}

void PlayWindow_Pro::releasePlayback()
{
    if (!ui)
        return;
    ui->playView->setPlayStatusHandler({});
    ui->playView->setPlayProcessHandler({});
    ui->playView->pause();
}

QString PlayWindow_Pro::touchBarIdentifierPrefix() const
{
    return QStringLiteral("com.vidlark.screen.play.pro");
}

void PlayWindow_Pro::seekFromTouchBar(double seconds)
{
    seekTime(seconds, true);
}

void PlayWindow_Pro::muxThenHandOff(const QString& outputFileType)
{
    // The engine plays single files: there is no sound track to mux.
    closePopups();
    handOffToConverter(moviePath(), outputFileType);
}

double PlayWindow_Pro::mp4RetryDelay() const
{
    return kEngineExportRetryDelay;
}

void PlayWindow_Pro::exportMP4To(const QString& path)
{
    std::optional<platform::Error> error;
    // Saving the file onto itself leaves it as it is.
    if (QFileInfo(path) != QFileInfo(moviePath()))
        error = platform::copyFileReplacing(moviePath(), path);
    finishExport(path, error);
}

bool PlayWindow_Pro::windowShouldClose()
{
    if (isPlaying()) {
        setRateValue(1);
        ui->playView->pause();
    }
    hiddenAlert();
    updatePlayStatus();
    return true;
}

} // namespace app
