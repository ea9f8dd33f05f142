#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace app {

// What the quick GIF conversion asks of the recordings library (the GIF
// settings view and the export progress panel), the engine (the player view
// and the thumbnail generator), the editor's GIF writer and the desktop. The
// program uses LiveQuickGifNeighbours; tests record the calls.
//
// Main thread only, except where a member says otherwise.
class QuickGifNeighbours
{
public:
    struct Choice
    {
        QString path;           // the chosen video file
        unsigned fps = 0;       // frames per second the settings view shows
        QSizeF exportVideoSize; // the output size the settings view shows
    };
    struct MediaInfo
    {
        float duration = 0; // seconds
        QSizeF originalSize;
    };
    using ImageHandler = std::function<void(const QImage& image)>;
    using FinishedHandler = std::function<void()>;

    virtual ~QuickGifNeighbours() = default;

    // The open panel (one video file from the home folder, of the given
    // extensions) with the GIF settings view, which starts at `fps` and offers
    // sizes for `videoSize`. None when the user cancels.
    virtual std::optional<Choice> chooseVideoWithGifSettings(unsigned fps, const QSizeF& videoSize,
                                                             const QStringList& extensions) = 0;
    // The file's duration and picture size, as the engine's player reads them.
    virtual MediaInfo mediaInfo(const QString& path) = 0;
    // Produces `count` images of `size` spread over the first `duration`
    // seconds of the file: `image` for each (a null image for a frame that
    // was not made), then `finished` once. Both may be called on any thread,
    // possibly after this call has returned.
    virtual void fetchThumbnailImages(const QString& path, const QSize& size, double duration, unsigned count,
                                      ImageHandler image, FinishedHandler finished) = 0;

    // The GIF writer: one file at a time. addImageToGif may be called from
    // any thread; saveWithComplention writes the file and then calls the
    // block (on any thread) with whether the file was written.
    virtual void startGif(const QString& gifPath, unsigned count, unsigned loopCount) = 0;
    virtual void addImageToGif(const QImage& image, double delay) = 0;
    virtual void saveWithComplention(std::function<void(bool saved)> completion) = 0;

    // The progress panel, in front of everything while it shows.
    virtual void showProgressPanel(const QString& title) = 0;
    virtual void setProgress(float fraction) = 0;
    virtual void closeProgressPanel() = 0;

    // Shows the file selected in the file manager.
    virtual void revealFile(const QString& path) = 0;
};

} // namespace app
