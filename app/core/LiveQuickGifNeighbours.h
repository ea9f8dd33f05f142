#pragma once

#include "app/core/QuickGifNeighbours.h"

#include <functional>
#include <memory>

class QFileDialog;

namespace app {

class ExportProgressPanel;
class GifConversion;

// The quick GIF conversion's neighbours as the program runs them: an open
// panel picks the video, the media layer reads the file's length and size,
// the engine's thumbnail generator makes the frames, the editor's GIF writer
// writes the file, the library's progress panel shows how far it got, in
// front of every window and blocking them, and the desktop's file manager
// shows the file. The open panel holds the GIF settings view, which gives
// the frame rate and size.
//
// Main thread only; the frames are made off the main thread and handed over
// as the interface says.
class LiveQuickGifNeighbours : public QuickGifNeighbours
{
public:
    // Runs the open panel and answers its result code (QDialog::Accepted when
    // a file was chosen); the panel's own modal run unless replaced (tests).
    using DialogRunner = std::function<int(QFileDialog& dialog)>;

    explicit LiveQuickGifNeighbours(DialogRunner runDialog = {});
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

    // The progress panel while it shows, else null.
    ExportProgressPanel* progressPanel() const { return m_panel.get(); }

private:
    DialogRunner m_runDialog;
    std::shared_ptr<GifConversion> m_writer;
    std::unique_ptr<ExportProgressPanel> m_panel;
};

} // namespace app
