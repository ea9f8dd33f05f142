#include "app/core/LiveQuickGifNeighbours.h"

#include "app/ui/VideoOpenDialog.h"
#include "app/editor/GifConversion.h"
#include "app/library/ExportProgressPanel.h"
#include "app/library/GIFSettingView.h"
#include "app/ui/WindowLevel.h"
#include "engine/decode/QVThumbnailGeneral.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/MediaAsset.h"
#include "platform/ui/FileManagerReveal.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

namespace app {

namespace {
// Above every ordinary and floating window while the GIF is made.
constexpr int kGifProgressPanelLevel = 101;
} // namespace

LiveQuickGifNeighbours::LiveQuickGifNeighbours(DialogRunner runDialog) : m_runDialog(std::move(runDialog))
{
    if (!m_runDialog)
        m_runDialog = [](QFileDialog& dialog) { return dialog.exec(); };
}

LiveQuickGifNeighbours::~LiveQuickGifNeighbours() = default;

std::optional<QuickGifNeighbours::Choice>
LiveQuickGifNeighbours::chooseVideoWithGifSettings(unsigned fps, const QSizeF& videoSize,
                                                   const QStringList& extensions)
{
    const std::unique_ptr<QFileDialog> dialog(makeVideoOpenDialog(nullptr, extensions));
    dialog->setWindowModality(Qt::ApplicationModal);
    // The options are set before the panel shows and read once a file is
    // chosen; the video's length is not known yet, so no estimate shows.
    GIFSettingView* settings = GIFSettingView::view();
    settings->setAsAccessoryOf(dialog.get());
    settings->setFps(fps);
    settings->setVideoSize(videoSize);
    if (m_runDialog(*dialog) != QDialog::Accepted)
        return std::nullopt;
    const QString path = dialog->selectedFiles().value(0);
    if (path.isEmpty())
        return std::nullopt;
    return Choice{path, settings->fps(), settings->exportVideoSize()};
}

QuickGifNeighbours::MediaInfo LiveQuickGifNeighbours::mediaInfo(const QString& path)
{
    const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(path);
    if (!asset)
        return {};
    const QList<platform::media::MediaTrackInfo> video =
        asset->tracksWithMediaType(platform::media::MediaType::Video);
    return MediaInfo{float(asset->duration()), video.isEmpty() ? QSizeF() : QSizeF(video.first().size)};
}

void LiveQuickGifNeighbours::fetchThumbnailImages(const QString& path, const QSize& size, double duration,
                                                  unsigned count, ImageHandler image,
                                                  FinishedHandler finished)
{
    std::shared_ptr<engine::QVThumbnailGeneral> generator =
        engine::QVThumbnailGeneral::initWithFilePath(path);
    if (!generator || !generator->canFetch()) {
        platform::Dispatch::global()->async([count, image, finished] {
            for (unsigned i = 0; i < count; ++i)
                image(QImage());
            finished();
        });
        return;
    }
    // The generator pads its width to a multiple of 16: the pictures are
    // brought back to the size asked for.
    generator->setSize(size);
    // The generator lives until its last callback, which lets it go on the
    // main thread.
    auto holder = std::make_shared<std::shared_ptr<engine::QVThumbnailGeneral>>(generator);
    generator->fetchThumbnailImagesWithTimeRange(
        {0, duration}, int(count),
        [size, image](const engine::QVFramePtr& frame) {
            const QImage& picture = frame->content();
            image(picture.isNull() || picture.size() == size
                      ? picture
                      : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        },
        [holder, finished] {
            holder->reset();
            finished();
        });
}

void LiveQuickGifNeighbours::startGif(const QString& gifPath, unsigned count, unsigned loopCount)
{
    m_writer = std::make_shared<GifConversion>();
    m_writer->setLoopCount(loopCount);
    m_writer->setCount(count);
    m_writer->setGifPath(gifPath);
}

void LiveQuickGifNeighbours::addImageToGif(const QImage& image, double delay)
{
    m_writer->addImageToGif(image, delay);
}

void LiveQuickGifNeighbours::saveWithComplention(std::function<void(bool)> completion)
{
    // Encoding takes a while: it runs on a worker, as the frames did.
    platform::Dispatch::global()->async([writer = m_writer, completion] {
        writer->saveWithComplention([&] { completion(!writer->lastError().has_value()); });
    });
}

void LiveQuickGifNeighbours::showProgressPanel(const QString& title)
{
    m_panel = ExportProgressPanel::panel();
    m_panel->setTitleString(title);
    setWindowLevel(m_panel.get(), kGifProgressPanelLevel);
    m_panel->setWindowModality(Qt::ApplicationModal);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        m_panel->move(area.left() + (area.width() - m_panel->width()) / 2, area.top());
    }
    m_panel->show();
}

void LiveQuickGifNeighbours::setProgress(float fraction)
{
    if (m_panel)
        m_panel->setProgress(fraction);
}

void LiveQuickGifNeighbours::closeProgressPanel()
{
    if (!m_panel)
        return;
    m_panel->hide();
    m_panel.reset();
}

void LiveQuickGifNeighbours::revealFile(const QString& path)
{
    platform::FileManagerReveal::revealFiles({path});
}

} // namespace app
