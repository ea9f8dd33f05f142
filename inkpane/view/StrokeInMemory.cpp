#include "view/StrokeInMemory.h"

#include "render/texture/TipPyramid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace inkpane {

namespace {

// Four lanes, which the compiler keeps in one register of the baseline
// instruction set.
using StrokeInMemoryFloats = float __attribute__((vector_size(16)));
using StrokeInMemoryInts = int32_t __attribute__((vector_size(16)));

// A byte times a byte over 255, rounded, as the driver's blending works it
// out.
inline int strokeInMemoryMultiply(int a, int b)
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline uchar strokeInMemoryByte(float value)
{
    return uchar(std::clamp(int(value * 255.0f + 0.5f), 0, 255));
}

// The first pixel whose centre lies at or past `edge`.
inline int strokeInMemoryFirstPixel(float edge)
{
    return int(std::ceil(edge - 0.5f));
}

} // namespace

StrokeInMemory::StrokeInMemory(QSize size)
    : m_size(size), m_coverage(size_t(size.width()) * size_t(size.height()), 0),
      m_background(size, QImage::Format_RGBA8888_Premultiplied)
{}

void StrokeInMemory::start()
{
    clear();
    m_active = true;
}

void StrokeInMemory::stop()
{
    clear();
    m_active = false;
}

void StrokeInMemory::clear()
{
    for (int row = m_touched.top(); row <= m_touched.bottom(); ++row)
        std::memset(m_coverage.data() + size_t(row) * size_t(m_size.width()) + size_t(m_touched.left()), 0,
                    size_t(m_touched.width()));
    m_touched = QRect();
    m_hasColour = false;
}

// Copied, not shared: the canvas copy changes in place.
void StrokeInMemory::takeBackground(const QImage& canvas, const std::vector<QRect>& parts)
{
    if (m_background.isNull() || canvas.size() != m_size || canvas.format() != m_background.format())
        return;
    const auto copy = [&](const QRect& part) {
        const QRect r = part.intersected(QRect(QPoint(), m_size));
        for (int row = r.top(); row <= r.bottom(); ++row)
            std::memcpy(m_background.scanLine(row) + 4 * qsizetype(r.left()),
                        canvas.constScanLine(row) + 4 * qsizetype(r.left()), size_t(r.width()) * 4);
    };
    if (parts.empty())
        copy(QRect(QPoint(), m_size));
    for (const QRect& part : parts)
        copy(part);
}

bool StrokeInMemory::fits(const std::vector<StampVertex>& vertices) const
{
    if (vertices.empty())
        return true;
    const float* colour = m_hasColour ? m_colour : vertices.front().color;
    for (size_t i = 0; i + ESLineRender::verticesPerStamp <= vertices.size();
         i += ESLineRender::verticesPerStamp) {
        const StampVertex& v = vertices[i];
        if (v.radian != 0.0f || v.color[0] != colour[0] || v.color[1] != colour[1] || v.color[2] != colour[2])
            return false;
    }
    return true;
}

void StrokeInMemory::stamp(const std::vector<StampVertex>& vertices, const TipPyramid& tip)
{
    if (tip.isEmpty())
        return;
    for (size_t i = 0; i + ESLineRender::verticesPerStamp <= vertices.size();
         i += ESLineRender::verticesPerStamp) {
        if (!m_hasColour) {
            std::copy(vertices[i].color, vertices[i].color + 3, m_colour);
            m_hasColour = true;
        }
        stampOne(&vertices[i], tip);
    }
}

void StrokeInMemory::tapsAlong(Taps& taps, int begin, int end, float pixelOrigin, float texPerPixel,
                               float texOrigin, int texels)
{
    const size_t count = size_t(end - begin);
    taps.first.resize(count);
    taps.second.resize(count);
    taps.weight.resize(count);
    for (size_t k = 0; k < count; ++k) {
        const float u = texOrigin + (float(begin + int(k)) + 0.5f - pixelOrigin) * texPerPixel;
        // The floor without a call into the maths library, which the
        // baseline instruction set would make.
        int i = int(u);
        i -= float(i) > u ? 1 : 0;
        taps.first[k] = std::clamp(i, 0, texels - 1);
        taps.second[k] = std::clamp(i + 1, 0, texels - 1);
        taps.weight[k] = u - float(i);
    }
}

// The stamp is the square of corners 0 (vertices[0]), 1 (vertices[1]) and
// 3 (vertices[5]), mirrored and squashed but not turned: the tip's s runs
// along x and its t along y, and a pixel belongs to the stamp when its
// centre lies inside, left and top edges included.
void StrokeInMemory::stampOne(const StampVertex* corners, const TipPyramid& tip)
{
    const StampVertex& c0 = corners[0];
    const StampVertex& c1 = corners[1];
    const StampVertex& c3 = corners[5];
    const float halfWidth = c0.pointSize * c0.flip[0];
    const float halfHeight = c0.pointSize * c0.roundness * c0.flip[1];
    if (halfWidth == 0.0f || halfHeight == 0.0f)
        return;
    // Corner 0's place; s changes from it towards corner 1, t towards corner 3.
    const float x0 = c0.center[0] - halfWidth;
    const float y0 = c0.center[1] - halfHeight;
    const float sPerPixel = (c1.texCoord[0] - c0.texCoord[0]) / (2.0f * halfWidth);
    const float tPerPixel = (c3.texCoord[1] - c0.texCoord[1]) / (2.0f * halfHeight);

    const float left = c0.center[0] - std::fabs(halfWidth);
    const float top = c0.center[1] - std::fabs(halfHeight);
    const QRect pixels = QRect(QPoint(strokeInMemoryFirstPixel(left), strokeInMemoryFirstPixel(top)),
                               QPoint(strokeInMemoryFirstPixel(left + 2.0f * std::fabs(halfWidth)) - 1,
                                      strokeInMemoryFirstPixel(top + 2.0f * std::fabs(halfHeight)) - 1))
                             .intersected(QRect(QPoint(), m_size));
    if (pixels.isEmpty())
        return;

    // The level of detail as the sampler takes it: texels per pixel along
    // the axis that has more, as a power of two. Above 0 the two levels
    // around it are mixed; at or below 0 the tip is only magnified.
    const TipPyramid::Level& base = tip.level(0);
    const float rho =
        std::max(std::fabs(sPerPixel) * float(base.width), std::fabs(tPerPixel) * float(base.height));
    const float lod = rho > 0.0f ? std::log2(rho) : 0.0f;
    const QPointF place(x0, y0);
    const QPointF texAtPlace(c0.texCoord[0], c0.texCoord[1]);
    const QPointF texPerPixel(sPerPixel, tPerPixel);
    const int last = tip.levelCount() - 1;
    int levels = 1;
    if (lod <= 0.0f) {
        sampleLevel(m_levels[0], tip, 0, 1.0f, pixels, place, texAtPlace, texPerPixel);
    } else if (lod >= float(last)) {
        sampleLevel(m_levels[0], tip, last, 1.0f, pixels, place, texAtPlace, texPerPixel);
    } else {
        const int lower = int(lod);
        const float upper = lod - float(lower);
        sampleLevel(m_levels[0], tip, lower, 1.0f - upper, pixels, place, texAtPlace, texPerPixel);
        if (upper > 0.0f) {
            sampleLevel(m_levels[1], tip, lower + 1, upper, pixels, place, texAtPlace, texPerPixel);
            levels = 2;
        }
    }
    blendRows(pixels, levels, c0.flow);
    m_touched = m_touched.united(pixels);
}

// Bilinear samples, worked out along the rows of texels the stamp reaches
// first; blendRows() mixes two of them for each of the stamp's rows.
void StrokeInMemory::sampleLevel(LevelSamples& samples, const TipPyramid& tip, int index, float share,
                                 const QRect& pixels, QPointF place, QPointF texAtPlace, QPointF texPerPixel)
{
    const TipPyramid::Level& level = tip.level(index);
    const float width = float(level.width);
    const float height = float(level.height);
    tapsAlong(m_columns, pixels.left(), pixels.right() + 1, float(place.x()), float(texPerPixel.x()) * width,
              float(texAtPlace.x()) * width - 0.5f, level.width);
    Taps& rows = samples.rows;
    tapsAlong(rows, pixels.top(), pixels.bottom() + 1, float(place.y()), float(texPerPixel.y()) * height,
              float(texAtPlace.y()) * height - 0.5f, level.height);
    // t may run either way down the stamp.
    const int firstRow =
        std::min({rows.first.front(), rows.first.back(), rows.second.front(), rows.second.back()});
    const int lastRow =
        std::max({rows.first.front(), rows.first.back(), rows.second.front(), rows.second.back()});
    samples.firstRow = firstRow;
    samples.share = share;

    const size_t columns = size_t(pixels.width());
    samples.texelRows.resize(size_t(lastRow - firstRow + 1) * columns);
    for (int texRow = firstRow; texRow <= lastRow; ++texRow) {
        const float* texels = level.alpha.data() + size_t(texRow) * size_t(level.width);
        float* out = samples.texelRows.data() + size_t(texRow - firstRow) * columns;
        for (size_t k = 0; k < columns; ++k) {
            const float a = texels[m_columns.first[k]];
            out[k] = a + (texels[m_columns.second[k]] - a) * m_columns.weight[k];
        }
    }
}

namespace {

inline StrokeInMemoryFloats strokeInMemoryLoad(const float* from)
{
    StrokeInMemoryFloats v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

// One row of a stamp: its alpha, as bytes, blended into the coverage four
// pixels at a time. `rows` are the four rows of texel samples the stamp's
// row lies between, `weights` what each of them counts.
void strokeInMemoryBlendRow(uint8_t* coverage, int count, const float* const rows[4], const float weights[4])
{
    const auto blendOne = [](int coverageByte, int source) {
        return std::min(255, source + strokeInMemoryMultiply(coverageByte, 255 - source));
    };
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const StrokeInMemoryFloats alpha = strokeInMemoryLoad(rows[0] + k) * weights[0] +
                                           strokeInMemoryLoad(rows[1] + k) * weights[1] +
                                           strokeInMemoryLoad(rows[2] + k) * weights[2] +
                                           strokeInMemoryLoad(rows[3] + k) * weights[3] + 0.5f;
        StrokeInMemoryInts source = __builtin_convertvector(alpha, StrokeInMemoryInts);
        source = source < 0 ? 0 : source;
        source = source > 255 ? 255 : source;
        const StrokeInMemoryInts below = {coverage[k], coverage[k + 1], coverage[k + 2], coverage[k + 3]};
        StrokeInMemoryInts t = below * (255 - source) + 128;
        t = source + ((t + (t >> 8)) >> 8);
        t = t > 255 ? 255 : t;
        for (int j = 0; j < 4; ++j)
            coverage[k + j] = uint8_t(t[j]);
    }
    for (; k < count; ++k) {
        const float alpha = rows[0][k] * weights[0] + rows[1][k] * weights[1] + rows[2][k] * weights[2] +
                            rows[3][k] * weights[3];
        coverage[k] = uint8_t(blendOne(coverage[k], std::clamp(int(alpha + 0.5f), 0, 255)));
    }
}

} // namespace

void StrokeInMemory::blendRows(const QRect& pixels, int levels, float flow)
{
    const size_t columns = size_t(pixels.width());
    const int width = m_size.width();
    for (int row = 0; row < pixels.height(); ++row) {
        const float* rows[4];
        float weights[4] = {0, 0, 0, 0};
        for (int l = 0; l < 2; ++l) {
            const LevelSamples& samples = m_levels[l < levels ? l : 0];
            const Taps& taps = samples.rows;
            const float weight = taps.weight[size_t(row)];
            rows[2 * l] =
                samples.texelRows.data() + size_t(taps.first[size_t(row)] - samples.firstRow) * columns;
            rows[2 * l + 1] =
                samples.texelRows.data() + size_t(taps.second[size_t(row)] - samples.firstRow) * columns;
            if (l < levels) {
                const float scale = samples.share * flow * 255.0f;
                weights[2 * l] = (1.0f - weight) * scale;
                weights[2 * l + 1] = weight * scale;
            }
        }
        uint8_t* coverage =
            m_coverage.data() + size_t(pixels.top() + row) * size_t(width) + size_t(pixels.left());
        strokeInMemoryBlendRow(coverage, pixels.width(), rows, weights);
    }
}

// As the normal program does it: the layer times the opacity over the
// background, each channel rounded to a byte; a pixel at a time, its four
// channels together.
void StrokeInMemory::compose(const QRect& rect, float opacity, QImage& canvas) const
{
    const QRect r = rect.intersected(QRect(QPoint(), m_size));
    if (r.isEmpty() || canvas.size() != m_size)
        return;
    float lineOf[256];
    for (int coverage = 0; coverage < 256; ++coverage)
        lineOf[coverage] = float(coverage) / 255.0f * opacity;
    const StrokeInMemoryFloats colour = {m_colour[0] * 255.0f, m_colour[1] * 255.0f, m_colour[2] * 255.0f,
                                         255.0f};
    for (int row = r.top(); row <= r.bottom(); ++row) {
        const uint8_t* coverage = m_coverage.data() + size_t(row) * size_t(m_size.width()) + size_t(r.left());
        const uchar* background = m_background.constScanLine(row) + 4 * qsizetype(r.left());
        uchar* out = canvas.scanLine(row) + 4 * qsizetype(r.left());
        for (int k = 0; k < r.width(); ++k, background += 4, out += 4) {
            if (coverage[k] == 0) {
                std::memcpy(out, background, 4);
                continue;
            }
            const float line = lineOf[coverage[k]];
            const StrokeInMemoryInts below = {background[0], background[1], background[2], background[3]};
            const StrokeInMemoryFloats mixed =
                __builtin_convertvector(below, StrokeInMemoryFloats) * (1.0f - line) + colour * line + 0.5f;
            StrokeInMemoryInts bytes = __builtin_convertvector(mixed, StrokeInMemoryInts);
            bytes = bytes > 255 ? 255 : bytes;
            for (int channel = 0; channel < 4; ++channel)
                out[channel] = uchar(bytes[channel]);
        }
    }
}

void StrokeInMemory::readLayer(const QRect& rect, uchar* pixels) const
{
    const QRect r = rect.intersected(QRect(QPoint(), m_size));
    for (int row = r.bottom(); row >= r.top(); --row) {
        const uint8_t* coverage = m_coverage.data() + size_t(row) * size_t(m_size.width()) + size_t(r.left());
        for (int k = 0; k < r.width(); ++k, pixels += 4) {
            const float a = float(coverage[k]) / 255.0f;
            pixels[0] = strokeInMemoryByte(m_colour[0] * a);
            pixels[1] = strokeInMemoryByte(m_colour[1] * a);
            pixels[2] = strokeInMemoryByte(m_colour[2] * a);
            pixels[3] = coverage[k];
        }
    }
}

} // namespace inkpane
