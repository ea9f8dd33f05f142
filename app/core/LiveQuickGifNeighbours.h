#pragma once

#include "app/core/QuickGifNeighbours.h"

#include <memory>

namespace app {

class GifConversion;

// The quick GIF conversion's neighbours as the program runs them: the media
// layer reads the file's length and size and decodes the frames, the
// editor's GIF writer writes the file, and the desktop's file manager shows
// it. The recordings library's GIF settings view and progress panel are not
// part of this build yet: without them no file is chosen, so no conversion
// starts.
//
// Main thread only; the frame work runs on a worker queue as the interface
// says.
class LiveQuickGifNeighbours : public QuickGifNeighbours
{
public:
    LiveQuickGifNeighbours();
    ~LiveQuickGifNeighbours() override;

    std::optional<Choice> chooseVideoWithGifSettings(unsigned fps, const QSizeF& videoSize,
                                                     const QStringList& extensions) override;
    MediaInfo mediaInfo(const QString& path) override;
    void fetchThumbnailImages(const QString& path, const QSize& size, double duration, unsigned count,
                              ImageHandler image, FinishedHandler finished) override;

    void startGif(const QString& gifPath, unsigned count, unsigned loopCount) override;
    void addImageToGif(const QImage& image, double delay) override;
    void saveWithComplention(std::function<void(bool)> completion) override;

    void showProgressPanel(const QString& title) override;
    void setProgress(float fraction) override;
    void closeProgressPanel() override;

    void revealFile(const QString& path) override;

private:
    std::shared_ptr<GifConversion> m_writer;
};

} // namespace app
