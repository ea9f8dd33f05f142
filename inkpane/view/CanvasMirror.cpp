#include "view/CanvasMirror.h"

#include <cstring>

namespace inkpane {

namespace {

// Beyond this many separate parts, one read of the box around them all is
// cheaper than a read for each.
constexpr int canvasMirrorMostReads = 24;

} // namespace

CanvasMirror::CanvasMirror(QSize size) : m_image(size, QImage::Format_RGBA8888_Premultiplied)
{
    markAllChanged();
}

void CanvasMirror::markChanged(const QRectF& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    m_changed += rect.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(m_image.rect());
}

void CanvasMirror::markAllChanged()
{
    m_changed = QRegion(m_image.rect());
}

const QImage& CanvasMirror::image(const Reader& read)
{
    if (m_changed.isEmpty() || m_image.isNull())
        return m_image;
    if (m_changed.rectCount() > canvasMirrorMostReads) {
        readBack(m_changed.boundingRect(), read);
    } else {
        for (const QRect& rect : m_changed)
            readBack(rect, read);
    }
    m_changed = QRegion();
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
