#include "app/core/LiveQuickGifNeighbours.h"

#include "app/core/Logging.h"
#include "app/editor/GifConversion.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/MediaAsset.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace app {

LiveQuickGifNeighbours::LiveQuickGifNeighbours() = default;

LiveQuickGifNeighbours::~LiveQuickGifNeighbours() = default;

std::optional<QuickGifNeighbours::Choice>
LiveQuickGifNeighbours::chooseVideoWithGifSettings(unsigned, const QSizeF&, const QStringList&)
{
    qCWarning(lcCore) << "the GIF settings view is not part of this build";
    return std::nullopt;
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
    platform::Dispatch::global()->async([path, size, duration, count, image, finished] {
        // Frame i stands for the time i × duration / count: the first decoded
        // picture at or after that time.
        const double step = count > 0 ? duration / count : 0;
        unsigned next = 0;
        platform::media::MediaAsset::readVideoFrames(
            path, [&](const platform::media::PixelBufferPtr& frame, double seconds) {
                while (next < count && seconds + 1e-6 >= next * step) {
                    image(frame->toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                    ++next;
                }
                return next < count;
            });
        for (; next < count; ++next)
            image(QImage());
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

void LiveQuickGifNeighbours::showProgressPanel(const QString&)
{
    qCWarning(lcCore) << "the export progress panel is not part of this build";
}

void LiveQuickGifNeighbours::setProgress(float)
{
    // No panel shows the progress yet.
}

void LiveQuickGifNeighbours::closeProgressPanel()
{
    // No panel was shown.
}

void LiveQuickGifNeighbours::revealFile(const QString& path)
{
    // File managers open the folder; selecting the file in it is theirs.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace app
