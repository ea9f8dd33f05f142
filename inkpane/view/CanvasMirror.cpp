#include "view/CanvasMirror.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace inkpane {

CanvasMirror::CanvasMirror(QSize size)
    : m_image(size, QImage::Format_RGBA8888_Premultiplied), m_changed(m_image.rect())
{
    markAllChanged();
}

void CanvasMirror::markChanged(const QRectF& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    m_changed.add(rect.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void CanvasMirror::markAllChanged()
{
    m_changed.addAll();
}

void CanvasMirror::markCleared(const std::array<float, 4>& rgba)
{
    if (m_image.isNull())
        return;
    // As the target turns a clear colour into bytes: clamped, to nearest.
    uchar bytes[4];
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = uchar(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f));
    quint32 pixel;
    std::memcpy(&pixel, bytes, 4);
    m_image.fill(pixel);
    m_changed.clear();
}

const QImage& CanvasMirror::image(const Reader& read)
{
    if (m_changed.isEmpty() || m_image.isNull())
        return m_image;
    for (const QRect& rect : m_changed.cover())
        readBack(rect, read);
    m_changed.clear();
    return m_image;
}

QImage& CanvasMirror::imageToDrawInto(const Reader& read)
{
    image(read);
    return m_image;
}

// The rows come bottom-up and go back top-down.
void CanvasMirror::readBack(const QRect& rect, const Reader& read)
{
    const qsizetype rowBytes = qsizetype(rect.width()) * 4;
    m_block.resize(size_t(rowBytes * rect.height()));
    read(m_block.data(), rect);
    for (int row = 0; row < rect.height(); ++row)
        std::memcpy(m_image.scanLine(rect.top() + row) + 4 * qsizetype(rect.left()),
                    m_block.data() + (rect.height() - 1 - row) * rowBytes, size_t(rowBytes));
}

} // namespace inkpane
