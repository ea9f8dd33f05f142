#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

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

} // namespace vdtest
