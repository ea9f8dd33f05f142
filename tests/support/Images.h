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

// The mean difference of all channels, alpha included, of two pictures of
// one size, 0 to 255; 255 for pictures of different sizes or none.
inline double meanRgbaDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            total += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                     std::abs(p.blue() - q.blue()) + std::abs(p.alpha() - q.alpha());
        }
    }
    return total / (a.width() * a.height() * 4.0);
}

} // namespace vdtest
