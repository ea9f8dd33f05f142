#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vdtest {

// The colour table that changes nothing: 512 x 512, 8 x 8 tiles of 64 x 64;
// tile t holds blue t / 63, and inside a tile the column is red x 63 and the
// row green x 63.
inline QImage identityLookupTable()
{
    QImage table(512, 512, QImage::Format_RGB32);
    for (int tile = 0; tile < 64; ++tile) {
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                table.setPixel((tile % 8) * 64 + x, (tile / 8) * 64 + y,
                               qRgb(int(std::lround(x * 255.0 / 63)), int(std::lround(y * 255.0 / 63)),
                                    int(std::lround(tile * 255.0 / 63))));
            }
        }
    }
    return table;
}

// The table's colour at a texel position (texel i at i), linearly filtered
// between the four texels around it and clamped to the edge.
inline QColor sampleLinearly(const QImage& table, double x, double y)
{
    const int x0 = std::clamp(int(std::floor(x)), 0, table.width() - 1);
    const int y0 = std::clamp(int(std::floor(y)), 0, table.height() - 1);
    const int x1 = std::min(x0 + 1, table.width() - 1);
    const int y1 = std::min(y0 + 1, table.height() - 1);
    const double fx = std::clamp(x - x0, 0.0, 1.0);
    const double fy = std::clamp(y - y0, 0.0, 1.0);
    auto mix = [&](int shift) {
        auto channel = [shift](QRgb pixel) { return double((pixel >> shift) & 0xff); };
        const double top = channel(table.pixel(x0, y0)) * (1 - fx) + channel(table.pixel(x1, y0)) * fx;
        const double bottom = channel(table.pixel(x0, y1)) * (1 - fx) + channel(table.pixel(x1, y1)) * fx;
        return top * (1 - fy) + bottom * fy;
    };
    return QColor::fromRgbF(float(mix(16) / 255), float(mix(8) / 255), float(mix(0) / 255));
}

// What the colour-lookup filter gives for one colour: the tiles of floor and
// ceil of blue x 63, each read at (tile corner + 63 x (red, green)), mixed by
// the fraction of blue x 63, then mixed with the colour by `intensity`.
inline QColor lookUpColour(const QImage& table, const QColor& colour, double intensity = 1.0)
{
    const double blue = colour.blueF() * 63;
    auto inTile = [&](double tile) {
        const double row = std::floor(tile / 8);
        return sampleLinearly(table, (tile - row * 8) * 64 + 63 * colour.redF(), row * 64 + 63 * colour.greenF());
    };
    const QColor low = inTile(std::floor(blue));
    const QColor high = inTile(std::ceil(blue));
    const double fraction = blue - std::floor(blue);
    auto channel = [&](double original, double lowValue, double highValue) {
        const double looked = lowValue + (highValue - lowValue) * fraction;
        return int(std::lround((original + (looked - original) * intensity) * 255));
    };
    return QColor(channel(colour.redF(), low.redF(), high.redF()), channel(colour.greenF(), low.greenF(), high.greenF()),
                  channel(colour.blueF(), low.blueF(), high.blueF()));
}

inline QImage lookUpPicture(const QImage& table, const QImage& picture, double intensity = 1.0)
{
    QImage result(picture.size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            result.setPixelColor(x, y, lookUpColour(table, picture.pixelColor(x, y), intensity));
    }
    return result;
}

// The largest difference of a colour channel (red, green, blue) between two
// pictures of one size; 256 when the sizes differ.
inline int largestChannelDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* row1 = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* row2 = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(row1[x]) - qRed(row2[x])),
                                std::abs(qGreen(row1[x]) - qGreen(row2[x])),
                                std::abs(qBlue(row1[x]) - qBlue(row2[x]))});
        }
    }
    return largest;
}

// A picture in which every pixel differs from its neighbours in all three
// channels.
inline QImage patternPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 7 + y * 53) % 256, (x * 91 + y * 29) % 256));
    }
    return picture;
}

} // namespace vdtest
