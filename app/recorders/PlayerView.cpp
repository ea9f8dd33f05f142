#include "app/recorders/PlayerView.h"

#include "platform/media/PixelBuffer.h"

#include <QImage>

#include <cmath>

namespace app {

using platform::media::PixelBuffer;
using platform::media::PixelBufferLock;
using platform::media::PixelBufferPtr;

PlayerView::PlayerView(QWidget* parent) : OffscreenGLWidget(parent)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    setFormat(format);
    // The picture changes only with a new frame: the window's overlays and
    // controls, repainted over it, show the one drawn.
    setRedrawsOnlyWhenChanged(true);
}

PlayerView::~PlayerView()
{
    if (context() && makeCurrent()) {
        m_drawer.release();
        doneCurrent();
    }
}

void PlayerView::display(const BufferObjectPtr& buffer)
{
    setDisplayBuffer(buffer);
    repaint();
}

void PlayerView::setDisplayBuffer(const BufferObjectPtr& buffer)
{
    m_displayBuffer = buffer;
    pictureChanged();
}

QSizeF PlayerView::drawableSize() const
{
    return QSizeF(size()) * devicePixelRatioF();
}

QRect PlayerView::fittedRect(QSize picture, QSizeF drawable)
{
    const double width = drawable.width();
    const double height = drawable.height();
    const float aspect = float(picture.width()) / float(picture.height());
    if (!std::isfinite(aspect) || height <= 0)
        return {};
    unsigned drawWidth;
    unsigned drawHeight;
    if (aspect > float(width / height)) {
        drawWidth = unsigned(width);
        drawHeight = unsigned(float(drawWidth) / aspect);
    } else {
        drawHeight = unsigned(height);
        drawWidth = unsigned(float(drawHeight) * aspect);
    }
    // Half pixels of the bands go to the even side, as the picture's own
    // rounding rule does.
    const auto x = int(std::nearbyint((width - drawWidth) / 2));
    const auto y = int(std::nearbyint((height - drawHeight) / 2));
    return {x, y, int(drawWidth), int(drawHeight)};
}

void PlayerView::initializeGL()
{
    m_drawer.create();
}

void PlayerView::paintGL()
{
    m_drawer.clear();
    const PixelBufferPtr pixels = m_displayBuffer ? m_displayBuffer->pixBuffer() : nullptr;
    if (!pixels)
        return;
    const QSizeF drawable = drawableSize();
    const QRect place = fittedRect(pixels->size(), drawable);
    if (place.isEmpty())
        return;
    // The texture takes the picture's top row first; GL's rectangle counts
    // from the bottom.
    const QRectF fromTop(place.x(), drawable.height() - place.y() - place.height(), place.width(),
                         place.height());
    // A decoded picture goes up as it is: less to upload, nothing to convert.
    if (const PixelBufferPtr& source = pixels->sourcePicture();
        source && source->pixelFormat() == platform::media::PixelFormat::YUV420P) {
        PixelBufferLock lock(source, PixelBuffer::ReadOnly);
        m_drawer.drawYuv420(
            {source->baseAddressOfPlane(0), source->baseAddressOfPlane(1), source->baseAddressOfPlane(2)},
            {source->bytesPerRowOfPlane(0), source->bytesPerRowOfPlane(1), source->bytesPerRowOfPlane(2)},
            source->size(), fromTop, drawable);
        return;
    }
    if (pixels->pixelFormat() == platform::media::PixelFormat::BGRA32) {
        PixelBufferLock lock(pixels, PixelBuffer::ReadOnly);
        m_drawer.draw(pixels->baseAddress(), pixels->size(), pixels->bytesPerRow(), fromTop, drawable);
        return;
    }
    // Frames of other layouts are rare (the decoder gives BGRA): one copy.
    const QImage converted = pixels->toImage().convertToFormat(QImage::Format_ARGB32);
    m_drawer.draw(converted.constBits(), converted.size(), int(converted.bytesPerLine()), fromTop, drawable);
}

} // namespace app
