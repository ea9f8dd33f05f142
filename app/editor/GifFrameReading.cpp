#include "app/editor/GifFrameReading.h"

#include "engine/model/GifFrameDelays.h"

#include <QImageReader>

namespace app {

void readGifFrames(const QUrl& url, QList<QImage>& images, QList<double>& delays, double* total, double* width,
                   double* height)
{
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    const std::optional<QList<engine::GifFrameDelay>> frameDelays = engine::gifFrameDelaysOfFile(path);
    if (!frameDelays)
        return;
    QImageReader reader(path, "gif");
    for (qsizetype index = 0;; ++index) {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        images << image;
        if (width && height) {
            *width = image.width();
            *height = image.height();
        }
        const double delay = frameDelays->value(index).clampedDelay;
        delays << delay;
        if (total)
            *total += delay;
    }
}

} // namespace app
