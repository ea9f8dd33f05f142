#pragma once

#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/metal/QVMetalShared.h"
#include "platform/metal/Buffer.h"
#include "support/QtApp.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Helpers for tests of compute filter nodes: test pictures, CPU references
// of kernel formulas (per-pixel maths with GL's sampling rules), running a
// node on a picture and reading its output back, and reading parameter
// buffers.

// Skips the test when there is no compute device (no X display with OpenGL
// 4.3: GPU tests run under Xvfb).
#define VD_REQUIRE_METAL_DEVICE()                                                                            \
    do {                                                                                                     \
        if (!engine::QVMetalShared::sharedDevice())                                                          \
            GTEST_SKIP() << "no compute device (needs an X display with OpenGL 4.3 compute shaders)";        \
    } while (false)

namespace vdtest::metal {

// A colour with channels from 0 to 1: red, green, blue, alpha.
using Rgba = std::array<float, 4>;

// A picture (straight alpha, QImage::Format_ARGB32) whose neighbouring
// pixels differ in every channel, so that a sample taken one pixel off, a
// swapped channel or a flipped row shows. Alpha is 255 unless `varyAlpha`.
inline QImage makeTestImage(int width, int height, bool varyAlpha = false, unsigned seed = 1)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned hash = (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u) ^ (seed * 83492791u);
            const int red = int((unsigned(x) * 255u / unsigned(std::max(1, width - 1)) + hash % 31u) % 256u);
            const int green =
                int((unsigned(y) * 255u / unsigned(std::max(1, height - 1)) + (hash >> 5) % 47u) % 256u);
            const int blue = int((hash >> 11) % 256u);
            const int alpha = varyAlpha ? int(64u + (hash >> 3) % 192u) : 255;
            line[x] = qRgba(red, green, blue, alpha);
        }
    }
    return image;
}

// A picture of one colour (straight alpha, ARGB32).
inline QImage makeFilledImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The pixel at (x, y), the coordinates clamped to the picture (clamp to
// edge), as 0..1 channels.
inline Rgba texel(const QImage& image, int x, int y)
{
    x = std::clamp(x, 0, image.width() - 1);
    y = std::clamp(y, 0, image.height() - 1);
    const QRgb pixel = image.pixel(x, y);
    return {qRed(pixel) / 255.0f, qGreen(pixel) / 255.0f, qBlue(pixel) / 255.0f, qAlpha(pixel) / 255.0f};
}

// Bilinear sampling at normalised coordinates as GL does it with
// clamp-to-edge: texel centres at ((i + 0.5) / width, (j + 0.5) / height);
// v = 0 is the top row.
inline Rgba sampleBilinear(const QImage& image, float u, float v)
{
    const float x = u * float(image.width()) - 0.5f;
    const float y = v * float(image.height()) - 0.5f;
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const float fx = x - float(x0);
    const float fy = y - float(y0);
    const Rgba a = texel(image, x0, y0);
    const Rgba b = texel(image, x0 + 1, y0);
    const Rgba c = texel(image, x0, y0 + 1);
    const Rgba d = texel(image, x0 + 1, y0 + 1);
    Rgba result{};
    for (int channel = 0; channel < 4; ++channel) {
        const float top = a[channel] + (b[channel] - a[channel]) * fx;
        const float bottom = c[channel] + (d[channel] - c[channel]) * fx;
        result[channel] = top + (bottom - top) * fy;
    }
    return result;
}

// The normalised coordinates of the centre of output pixel (x, y).
inline std::array<float, 2> pixelCentre(int x, int y, QSize size)
{
    return {(float(x) + 0.5f) / float(size.width()), (float(y) + 0.5f) / float(size.height())};
}

// A picture computed per pixel, each channel clamped to 0..1 and rounded
// to 8 bits as GL stores a normalised value.
inline QImage cpuImage(QSize size, const std::function<Rgba(int x, int y)>& pixel)
{
    QImage image(size, QImage::Format_ARGB32);
    const auto byte = [](float value) {
        return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const Rgba colour = pixel(x, y);
            line[x] = qRgba(byte(colour[0]), byte(colour[1]), byte(colour[2]), byte(colour[3]));
        }
    }
    return image;
}

// Whether two pictures have one size and every channel (alpha included) of
// every pixel but at most `outliers` at most `tolerance` apart; says where
// the first pixel that is not lies.
inline testing::AssertionResult imagesClose(const QImage& actual, const QImage& expected, int tolerance = 2,
                                            int outliers = 0)
{
    if (actual.isNull())
        return testing::AssertionFailure() << "no picture";
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                           << ", expected " << expected.width() << "x" << expected.height();
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    int worst = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineE = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int difference = std::max(
                {std::abs(qRed(lineA[x]) - qRed(lineE[x])), std::abs(qGreen(lineA[x]) - qGreen(lineE[x])),
                 std::abs(qBlue(lineA[x]) - qBlue(lineE[x])), std::abs(qAlpha(lineA[x]) - qAlpha(lineE[x]))});
            if (difference <= tolerance)
                continue;
            if (differing++ == 0)
                first = QStringLiteral("(%1, %2): %3 expected %4")
                            .arg(x)
                            .arg(y)
                            .arg(lineA[x], 8, 16, QLatin1Char('0'))
                            .arg(lineE[x], 8, 16, QLatin1Char('0'));
            worst = std::max(worst, difference);
        }
    }
    if (differing <= outliers)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differing << " pixels differ by more than " << tolerance << " (worst " << worst << ", "
           << outliers << " allowed), first at " << first.toStdString();
}

// What a processed chain reported: how many callbacks came and from which
// node the last one.
struct ChainResult
{
    int calls = 0;
    engine::QVMetalImageOutput* caller = nullptr;
};

// Processes the chain that starts at `first` once (processImageWithHander)
// and waits until a callback has come and `settleMs` more have passed (to
// catch a second one). The callback counts are read on the calling thread.
inline ChainResult processChain(const engine::QVMetalImageOutputPtr& first, int timeoutMs = 20000,
                                int settleMs = 0)
{
    struct Shared
    {
        std::atomic<int> calls{0};
        std::atomic<engine::QVMetalImageOutput*> caller{nullptr};
    };
    auto shared = std::make_shared<Shared>();
    first->processImageWithHander([shared](engine::QVMetalImageOutput& node) {
        shared->caller = &node;
        ++shared->calls;
    });
    vdtest::waitUntil([&] { return shared->calls > 0; }, timeoutMs);
    if (settleMs > 0)
        vdtest::spin(settleMs);
    return {shared->calls.load(), shared->caller.load()};
}

// Runs `node` on the picture: a texture source feeds it at slot 0 (the node
// takes the picture's size unless it sizes itself), the source is
// processed and the output of `end` (the node itself when none is given:
// the end of a chain behind the node) is read once the chain's callback has
// run. A null picture when the callback does not come.
inline QImage runNode(const engine::QVMetalImageOutputPtr& node, const QImage& input,
                      const engine::QVMetalImageOutputPtr& end = nullptr, int timeoutMs = 20000)
{
    const std::shared_ptr<engine::QVMetalImageInput> source = engine::QVMetalImageInput::initWithImage(input);
    if (!source || !node)
        return {};
    source->addTarget(node);
    const ChainResult result = processChain(source, timeoutMs);
    source->removeTarget(node);
    if (result.calls == 0)
        return {};
    return (end ? end : node)->image();
}

// A parameter buffer's bytes read back.
inline float floatAt(const platform::metal::BufferPtr& buffer, std::size_t offset)
{
    const QByteArray bytes = buffer ? buffer->contents() : QByteArray();
    if (offset + 4 > std::size_t(bytes.size()))
        return std::nanf("");
    return qFromLittleEndian<float>(bytes.constData() + offset);
}

inline std::int32_t int32At(const platform::metal::BufferPtr& buffer, std::size_t offset)
{
    const QByteArray bytes = buffer ? buffer->contents() : QByteArray();
    if (offset + 4 > std::size_t(bytes.size()))
        return INT32_MIN;
    return qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
}

// -1 when the byte is not there.
inline int byteAt(const platform::metal::BufferPtr& buffer, std::size_t offset)
{
    const QByteArray bytes = buffer ? buffer->contents() : QByteArray();
    if (offset >= std::size_t(bytes.size()))
        return -1;
    return int(std::uint8_t(bytes[qsizetype(offset)]));
}

} // namespace vdtest::metal
