#include "view/CanvasMirror.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace inkpane {

namespace {

// Changed parts are read in bands of this many rows, and parts of a band
// fewer than this many pixels apart in one read. A read per part would cost
// a trip to the driver for each of the slivers a stroke changes, and one
// read of the box around them would read most of the canvas for a stroke
// that goes around it.
constexpr int canvasMirrorBandRows = 32;
constexpr int canvasMirrorMostGap = 32;
// Marks kept before they are gathered into reads, so that a long run of
// marks without a paint keeps little.
constexpr size_t canvasMirrorMostMarks = 4096;

} // namespace

CanvasMirror::CanvasMirror(QSize size) : m_image(size, QImage::Format_RGBA8888_Premultiplied)
{
    markAllChanged();
}

void CanvasMirror::markChanged(const QRectF& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QRect touched = rect.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(m_image.rect());
    if (touched.isEmpty())
        return;
    m_changed.push_back(touched);
    if (m_changed.size() > canvasMirrorMostMarks)
        m_changed = readsOf(m_changed);
}

void CanvasMirror::markAllChanged()
{
    m_changed = {m_image.rect()};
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
    if (m_changed.empty() || m_image.isNull())
        return m_image;
    for (const QRect& rect : readsOf(m_changed))
        readBack(rect, read);
    m_changed.clear();
    return m_image;
}

// Each band's parts, from left to right, gathered while the next starts
// close enough; a read as wide as one of the band above continues it.
std::vector<QRect> CanvasMirror::readsOf(const std::vector<QRect>& parts)
{
    QRect box;
    for (const QRect& part : parts)
        box |= part;
    std::vector<std::vector<QRect>> bands(size_t((box.height() - 1) / canvasMirrorBandRows + 1));
    for (const QRect& part : parts) {
        for (int band = (part.top() - box.top()) / canvasMirrorBandRows;
             band <= (part.bottom() - box.top()) / canvasMirrorBandRows; ++band) {
            const int top = box.top() + band * canvasMirrorBandRows;
            bands[size_t(band)].push_back(part & QRect(part.left(), top, part.width(), canvasMirrorBandRows));
        }
    }
    std::vector<QRect> reads;
    std::vector<size_t> above, current;
    const auto addRead = [&](const QRect& group) {
        for (const size_t index : above) {
            QRect& read = reads[index];
            if (read.left() == group.left() && read.right() == group.right() && read.bottom() + 1 == group.top()) {
                read.setBottom(group.bottom());
                current.push_back(index);
                return;
            }
        }
        current.push_back(reads.size());
        reads.push_back(group);
    };
    for (std::vector<QRect>& band : bands) {
        std::sort(band.begin(), band.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        QRect group;
        for (const QRect& part : band) {
            if (!group.isNull() && part.left() - group.right() > canvasMirrorMostGap) {
                addRead(group);
                group = QRect();
            }
            group |= part;
        }
        if (!group.isNull())
            addRead(group);
        above = std::exchange(current, {});
    }
    return reads;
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
