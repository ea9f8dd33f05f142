#pragma once

// CPU versions of what the YUV converter's kernel and the canvas draw.

#include "MetalTestSupport.h"

#include "engine/metal/MetalImageConversions.h"
#include "platform/media/PixelBuffer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace canvastest {

using vdtest::metal::Rgba;

// The texture's picture once its CPU copy has been brought up to date.
inline QImage synchronisedImage(const platform::metal::TexturePtr& texture)
{
    const auto commandBuffer = engine::QVMetalShared::sharedDevice()->newCommandQueue()->commandBuffer();
    auto* blit = commandBuffer->blitCommandEncoder();
    blit->synchronizeTexture(texture, 0, 0);
    blit->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    return engine::imageWithTexture(texture);
}

// An NV12 frame of noise over the whole byte range (levels outside video
// range included), the same for the same seed.
inline platform::media::PixelBufferPtr noiseNV12(int width, int height, unsigned seed)
{
    auto buffer = platform::media::PixelBuffer::create(platform::media::PixelFormat::NV12, width, height);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 255);
    for (int plane = 0; plane < 2; ++plane) {
        const int rowBytes = buffer->widthOfPlane(plane) * (plane + 1);
        for (int y = 0; y < buffer->heightOfPlane(plane); ++y) {
            std::uint8_t* row =
                buffer->baseAddressOfPlane(plane) + std::size_t(y) * buffer->bytesPerRowOfPlane(plane);
            for (int x = 0; x < rowBytes; ++x)
                row[x] = std::uint8_t(level(random));
        }
    }
    return buffer;
}

// A plane of an NV12 buffer as a picture: luma in red, or U in red and V in
// green.
inline QImage planeImage(const platform::media::PixelBuffer& buffer, int plane)
{
    QImage image(buffer.widthOfPlane(plane), buffer.heightOfPlane(plane), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row =
            buffer.baseAddressOfPlane(plane) + std::size_t(y) * buffer.bytesPerRowOfPlane(plane);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, plane == 0 ? qRgb(row[x], 0, 0) : qRgb(row[2 * x], row[2 * x + 1], 0));
    }
    return image;
}

// The converter's formula for an output of `output` from an NV12 buffer:
// the output pixel's centre mapped onto the luma plane, luma and chroma
// sampled there bilinearly (chroma centred between the luma samples it
// covers), video range expanded, then R = Y + 1.4 V, G = Y - 0.343 U -
// 0.711 V, B = Y + 1.765 U.
inline QImage convertNV12(const platform::media::PixelBuffer& buffer, QSize output)
{
    const QImage luma = planeImage(buffer, 0);
    const QImage chroma = planeImage(buffer, 1);
    return vdtest::metal::cpuImage(output, [&](int x, int y) -> Rgba {
        const float px = (float(x) + 0.5f) * float(buffer.width()) / float(output.width());
        const float py = (float(y) + 0.5f) * float(buffer.height()) / float(output.height());
        const float l =
            vdtest::metal::sampleBilinear(luma, px / float(luma.width()), py / float(luma.height()))[0];
        const Rgba uv = vdtest::metal::sampleBilinear(chroma, px * 0.5f / float(chroma.width()),
                                                      py * 0.5f / float(chroma.height()));
        const float yy = (l - 16.0f / 255.0f) * (255.0f / 219.0f);
        const float uu = (uv[0] - 0.5f) * (255.0f / 224.0f);
        const float vv = (uv[1] - 0.5f) * (255.0f / 224.0f);
        return {yy + 1.4f * vv, yy - 0.343f * uu - 0.711f * vv, yy + 1.765f * uu, 1.0f};
    });
}

// A draw as the canvas takes it.
struct Draw
{
    QPointF anchor;
    QRectF frame;
    float rotate = 0;
    float alpha = 1;
    std::int64_t mirrorType = 0;
    bool isFill = false;
};

// What a canvas shows after draws of pictures made of flat colour areas,
// laid with premultiplied source-over on transparent black. A pixel is left
// out when a point a little way off its centre would take another colour
// (edges of the quad and of the picture's colour areas), where the GPU's
// coverage and filtering make the answer uncertain.
class CanvasDrawing
{
public:
    explicit CanvasDrawing(QSize canvas)
        : m_canvas(canvas), m_pixels(std::size_t(canvas.width() * canvas.height()), Rgba{})
    {}

    void draw(const QImage& picture, const Draw& draw)
    {
        double fw = draw.frame.width();
        double fh = draw.frame.height();
        double ox = 0;
        double oy = 0;
        double scale = std::max(fw / picture.width(), fh / picture.height());
        if (!draw.isFill) {
            scale = float(std::min(fw / picture.width(), fh / picture.height()));
            fw = scale * picture.width();
            fh = scale * picture.height();
            ox = (draw.frame.width() - fw) * 0.5;
            oy = (draw.frame.height() - fh) * 0.5;
        }
        const double radians = double(draw.rotate) / 180.0 * std::numbers::pi;
        const QPointF pivot(fw * draw.anchor.x(), fh * draw.anchor.y());
        // The picture's pixel under a canvas point (y upward), or none
        // outside the quad: the point turned back about the pivot.
        const auto texelAt = [&](double cx, double cy) -> std::optional<QRgb> {
            const double dx = cx - draw.frame.x() - pivot.x();
            const double dy = cy - draw.frame.y() - pivot.y();
            const double qx = pivot.x() + std::cos(radians) * dx + std::sin(radians) * dy;
            const double qy = pivot.y() - std::sin(radians) * dx + std::cos(radians) * dy;
            double u = (qx - ox) / fw;
            double v = 1 - (qy - oy) / fh;
            if (u < 0 || u >= 1 || v < 0 || v >= 1)
                return std::nullopt;
            if (draw.mirrorType & 1)
                u = 1 - u;
            if (draw.mirrorType & 2)
                v = 1 - v;
            return picture.pixel(int(u * picture.width()), int(v * picture.height()));
        };
        const double margin = 0.75 + 0.5 * std::max(1.0, scale);
        const std::pair<int, int> around[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1},
                                              {0, -1},  {0, 1},  {-1, 0}, {1, 0}};
        for (int row = 0; row < m_canvas.height(); ++row) {
            for (int column = 0; column < m_canvas.width(); ++column) {
                auto& pixel = m_pixels[std::size_t(row * m_canvas.width() + column)];
                if (!pixel)
                    continue;
                const double cx = column + 0.5;
                const double cy = m_canvas.height() - row - 0.5;
                const auto centre = texelAt(cx, cy);
                const bool certain =
                    std::all_of(std::begin(around), std::end(around), [&](const auto& offset) {
                        return texelAt(cx + offset.first * margin, cy + offset.second * margin) == centre;
                    });
                if (!certain)
                    pixel.reset();
                if (!certain || !centre)
                    continue;
                const float a = qAlpha(*centre) / 255.0f * draw.alpha;
                const Rgba source{qRed(*centre) / 255.0f * a, qGreen(*centre) / 255.0f * a,
                                  qBlue(*centre) / 255.0f * a, a};
                for (int c = 0; c < 4; ++c)
                    (*pixel)[c] = source[c] + (1 - a) * (*pixel)[c];
            }
        }
    }

    // The certain pixels, and the largest difference of a channel of one of
    // them from the canvas's picture (premultiplied colours, as drawn).
    struct Comparison
    {
        int certainPixels = 0;
        int largestDifference = 0;
    };
    Comparison compare(const QImage& drawn) const
    {
        const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
        Comparison comparison;
        for (int row = 0; row < m_canvas.height(); ++row) {
            for (int column = 0; column < m_canvas.width(); ++column) {
                const auto& pixel = m_pixels[std::size_t(row * m_canvas.width() + column)];
                if (!pixel)
                    continue;
                ++comparison.certainPixels;
                const QRgb actual = image.pixel(column, row);
                const int channels[4] = {qRed(actual), qGreen(actual), qBlue(actual), qAlpha(actual)};
                for (int c = 0; c < 4; ++c)
                    comparison.largestDifference =
                        std::max(comparison.largestDifference,
                                 std::abs(channels[c] - int(std::lround((*pixel)[c] * 255))));
            }
        }
        return comparison;
    }

    // How many pixels are certain to show that opaque colour.
    int certainPixelsShowing(QRgb colour) const
    {
        const Rgba wanted{qRed(colour) / 255.0f, qGreen(colour) / 255.0f, qBlue(colour) / 255.0f, 1.0f};
        return int(std::count_if(m_pixels.begin(), m_pixels.end(),
                                 [&](const auto& pixel) { return pixel && *pixel == wanted; }));
    }

private:
    QSize m_canvas;
    std::vector<std::optional<Rgba>> m_pixels;
};

} // namespace canvastest
