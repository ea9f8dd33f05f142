#include "app/capture/CapturePreviewScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace app {

namespace {

// Each byte of two packed pixels averaged with its partner, rounding up,
// without carries between channels.
inline uint32_t meanOfBytes(uint32_t a, uint32_t b)
{
    return (a | b) - (((a ^ b) & 0xfefefefeU) >> 1);
}

// Four pixels at a time, in the machine's vector registers.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

inline Bytes16 meanOfBytes(Bytes16 a, Bytes16 b)
{
    return (a | b) - ((a ^ b) >> 1);
}

bool hasFourByteChannels(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

// The first of the two picture pixels (along one axis) that each result
// pixel averages: the pair around the centre of its share of `from`.
std::vector<int> firstOfPairs(double from, double length, int count, int pictureLength)
{
    std::vector<int> firsts(static_cast<size_t>(count));
    const double step = length / count;
    for (int i = 0; i < count; ++i)
        firsts[size_t(i)] = std::clamp(int(std::floor(from + (i + 0.5) * step - 0.5)), 0, pictureLength - 2);
    return firsts;
}

} // namespace

QImage CapturePreviewScaler::shrunk(const QImage& picture, const QRectF& source, QSize size, bool mirrored)
{
    if (picture.width() < 2 || picture.height() < 2 || size.isEmpty() || !hasFourByteChannels(picture.format()) ||
        source.width() < size.width() || source.height() < size.height() ||
        !QRectF(picture.rect()).contains(source))
        return {};
    QImage result(size, picture.format());
    if (result.isNull())
        return {};
    std::vector<int> columns = firstOfPairs(source.x(), source.width(), size.width(), picture.width());
    if (mirrored)
        std::reverse(columns.begin(), columns.end());
    const std::vector<int> rows = firstOfPairs(source.y(), source.height(), size.height(), picture.height());

    // The two rows of a result row are averaged first, four pixels at a
    // time, over the columns the result uses; then each result pixel
    // averages its pair of that row.
    const auto [lowest, highest] = std::minmax_element(columns.begin(), columns.end());
    const int first = *lowest;
    const int used = *highest + 2 - first;
    std::vector<Bytes16> rowMeans((size_t(used) + 3) / 4);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* upper = picture.constScanLine(rows[size_t(y)]) + size_t(first) * 4;
        const uchar* lower = picture.constScanLine(rows[size_t(y)] + 1) + size_t(first) * 4;
        // The last block may reach past the row's end: it takes what is there.
        const size_t wholeBlocks = size_t(used) / 4;
        for (size_t i = 0; i < wholeBlocks; ++i) {
            Bytes16 a;
            Bytes16 b;
            std::memcpy(&a, upper + i * 16, 16);
            std::memcpy(&b, lower + i * 16, 16);
            rowMeans[i] = meanOfBytes(a, b);
        }
        if (const size_t rest = size_t(used % 4) * 4) {
            Bytes16 a{};
            Bytes16 b{};
            std::memcpy(&a, upper + wholeBlocks * 16, rest);
            std::memcpy(&b, lower + wholeBlocks * 16, rest);
            rowMeans[wholeBlocks] = meanOfBytes(a, b);
        }
        const auto* means = reinterpret_cast<const uint32_t*>(rowMeans.data());
        auto* out = reinterpret_cast<uint32_t*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int column = columns[size_t(x)] - first;
            out[x] = meanOfBytes(means[column], means[column + 1]);
        }
    }
    return result;
}

} // namespace app
