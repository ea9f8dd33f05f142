#include "engine/model/ImageFromPixelBuffer.h"

#include <QImageReader>

namespace engine {

QImage imageFromPixelBuffer(const platform::media::PixelBufferPtr& buffer)
{
    // The buffer copies its pixels under its own read lock.
    return buffer ? buffer->toImage() : QImage();
}

QImage imageWithContentsOfFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace engine
