#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <cstdlib>

namespace vdtest {

// A picture of one colour.
inline QImage filledImage(const QColor& colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// True when `actual` is within `tolerance` of `expected` in every channel.
inline bool closeColour(const QColor& actual, const QColor& expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The largest difference of any channel, alpha included, between two
// pictures of one size (256 for different sizes). Pixels that both pictures
// leave fully transparent count as equal, whatever colour they carry.
inline int largestRgbaDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor first = a.pixelColor(x, y);
            const QColor second = b.pixelColor(x, y);
            if (first.alpha() == 0 && second.alpha() == 0)
                continue;
            largest = std::max({largest, std::abs(first.red() - second.red()),
                                std::abs(first.green() - second.green()), std::abs(first.blue() - second.blue()),
                                std::abs(first.alpha() - second.alpha())});
        }
    }
    return largest;
}

namespace detail {
inline double meanDifference(const QImage& a, const QImage& b, bool withAlpha)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage::Format format = withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage first = a.convertToFormat(format);
    const QImage second = b.convertToFormat(format);
    double sum = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* row1 = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* row2 = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            sum += std::abs(qRed(row1[x]) - qRed(row2[x])) + std::abs(qGreen(row1[x]) - qGreen(row2[x])) +
                   std::abs(qBlue(row1[x]) - qBlue(row2[x]));
            if (withAlpha)
                sum += std::abs(qAlpha(row1[x]) - qAlpha(row2[x]));
        }
    }
    return sum / ((withAlpha ? 4.0 : 3.0) * first.width() * first.height());
}
} // namespace detail

// The mean difference of the red, green and blue values of two pictures of
// one size, from 0 (equal) to 255; 255 when the sizes differ or there is none.
inline double meanChannelDifference(const QImage& a, const QImage& b)
{
    return detail::meanDifference(a, b, false);
}

// The same with alpha counted as a fourth channel.
inline double meanRgbaDifference(const QImage& a, const QImage& b)
{
    return detail::meanDifference(a, b, true);
}

} // namespace vdtest
