// The GIF export of the two player windows, which differ only in what
// they ask of the file before it starts and in where the frames come from:
// the frame decoder for the platform's player, the thumbnails for the
// engine's.

#include "app/library/GIFSettingView.h"
#include "app/library/GifExportFlow.h"
#include "app/library/PlayWindow.h"
#include "app/library/PlayWindow_Pro.h"
#include "platform/foundation/Dispatch.h"

#include <cmath>

namespace app {

namespace {

// The save panel opens this long after the command, once the menus are gone.
constexpr double kPlayerGifPanelDelay = 0.1;
// A playing file is paused and asked again after this pause.
constexpr double kPlayerGifRetryDelay = 1.0 / 30;

QString playerGifPathFor(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

GifExportFlow::Video playerGifVideo(const PlayerWindowBase* window, double duration,
                                    GifMaking::FrameSource frameSource)
{
    return {playerGifPathFor(window->fileURL()), window->videoSize(), duration, frameSource};
}

// A playing file is paused first and the command runs again a moment
// later; a still one gets its save panel, and the GIF chosen there is
// made and then shown in the file manager.
template <class Player>
void exportGifFromPlayer(Player* window, bool playing, double duration, GifMaking::FrameSource frameSource)
{
    QPointer<Player> weak(window);
    if (playing) {
        window->playAction();
        platform::Dispatch::after(kPlayerGifRetryDelay, [weak] {
            if (weak)
                weak->exportGIFAction();
        });
        return;
    }
    platform::Dispatch::after(kPlayerGifPanelDelay, [weak, duration, frameSource] {
        if (!weak)
            return;
        GifExportFlow::of(weak)->openSavePanel(
            playerGifVideo(weak, duration, frameSource), [weak](const QString& gifPath, unsigned fps, const QSizeF&) {
                if (!weak)
                    return;
                weak->processWithGIFUrl(QUrl::fromLocalFile(gifPath), fps, [weak, gifPath] {
                    if (weak)
                        GifExportFlow::of(weak)->revealFile(gifPath);
                });
            });
    });
}

void makeGifOfPlayer(PlayerWindowBase* window, double duration, GifMaking::FrameSource frameSource, const QUrl& url,
                     unsigned fps, std::function<void()> block)
{
    GifExportFlow* flow = GifExportFlow::of(window);
    const QSizeF size = flow->options() ? flow->options()->exportVideoSize() : window->videoSize();
    QPointer<PlayerWindowBase> weak(window);
    GifExportFlow::Outcome outcome;
    outcome.written = [block = std::move(block)](const QString&) {
        if (block)
            block();
    };
    outcome.ended = [weak] {
        if (weak)
            weak->setIsProcessGif(false);
    };
    // The speeds and the time line rest while the window is held still.
    if (flow->make(playerGifVideo(window, duration, frameSource), playerGifPathFor(url), fps, size,
                   WindowJobLock::Buttons::Disable, std::move(outcome)))
        window->setIsProcessGif(true);
}

} // namespace

void PlayWindow::exportGIFAction()
{
    closePopups();
    if (!(std::trunc(itemDuration()) > 0))
        return;
    exportGifFromPlayer(this, isPlaying(), itemDuration(), GifMaking::FrameSource::Decoder);
}

void PlayWindow::processWithGIFUrl(const QUrl& url, unsigned fps, std::function<void()> block)
{
    makeGifOfPlayer(this, itemDuration(), GifMaking::FrameSource::Decoder, url, fps, std::move(block));
}

// The engine's player takes files of any length, and its duration is a
// single-precision figure.
void PlayWindow_Pro::exportGIFAction()
{
    closePopups();
    exportGifFromPlayer(this, isPlaying(), float(itemDuration()), GifMaking::FrameSource::Thumbnails);
}

void PlayWindow_Pro::processWithGIFUrl(const QUrl& url, unsigned fps, std::function<void()> block)
{
    makeGifOfPlayer(this, float(itemDuration()), GifMaking::FrameSource::Thumbnails, url, fps, std::move(block));
}

} // namespace app
