#include "brushes/TexturesTool.h"

#include "InkpaneLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace inkpane {

namespace {

int32_t texturesToolSide(int32_t size)
{
    return size > 2 ? size : 3;
}

// Writes alpha `a` (colour 0) at (row, column) of a tip of side n.
void texturesToolSetAlpha(uint8_t* data, int32_t n, int32_t row, int32_t column, uint8_t a)
{
    data[(qsizetype(row) * n + column) * 4 + 3] = a;
}

} // namespace

QImage TexturesTool::textureImageWithSize(int32_t size) const
{
    if (_textureType == 0)
        return _image;
    const int32_t n = texturesToolSide(size);
    QImage tip(n, n, QImage::Format_RGBA8888_Premultiplied);
    if (tip.isNull()) {
        qCWarning(lcInkpane, "Failed to allocate data (%s:%d)", __FILE__, __LINE__);
        return _image;
    }
    processTextureData(tip.bits(), n);
    return tip;
}

QByteArray TexturesTool::textureDataWithSize(int32_t size) const
{
    const int32_t n = texturesToolSide(size);
    QByteArray data;
    try {
        if (qsizetype(n) > std::numeric_limits<qsizetype>::max() / 4 / n)
            throw std::bad_alloc();
        data.resize(qsizetype(n) * n * 4);
    } catch (const std::bad_alloc&) {
        qCWarning(lcInkpane, "Failed to allocate data (%s:%d)", __FILE__, __LINE__);
        return {};
    }
    processTextureData(reinterpret_cast<uint8_t*>(data.data()), n);
    return data;
}

void TexturesTool::processTextureData(uint8_t* data, int32_t n) const
{
    std::memset(data, 0, size_t(n) * size_t(n) * 4);
    const int32_t mid = n / 2;
    const float h = _hardness;
    const QPointF centre(mid, mid);

    if (_textureType == 1 || _textureType == 2) {
        // Disc: a solid core that grows with the hardness, fading out to the rim.
        const float discCore = h * 0.95f * float(mid);
        const float discFalloff = float(mid) - discCore;
        // Ring: a band of the control value's width around the rim, softer and
        // fainter as the hardness falls.
        const float ringWidth = std::max(2.f, _textureControlValue);
        const float ringHalfWidth = ringWidth * 0.5f;
        const float ringRadius = float(mid) - ringWidth * 0.5f;
        const float ringFalloff = (1 - 0.85f * h) * ringHalfWidth;
        const float ringCore = std::max(0.f, ringHalfWidth - ringFalloff);
        const float ringPeak = (0.3f + 0.7f * h) * 255;
        for (int32_t i = 0; i <= mid; ++i) {
            for (int32_t j = 0; j <= mid; ++j) {
                const float d = distanceOfPoint(QPointF(j, i), centre);
                uint8_t alpha = 0;
                if (_textureType == 1) {
                    float a;
                    if (discFalloff > 0.001f)
                        a = alphaOfValue(d - discCore, discFalloff);
                    else
                        a = d <= float(mid) ? 1.f : 0.f;
                    alpha = uint8_t(a * a * 255);
                } else {
                    const float e = std::fabs(d - ringRadius);
                    float a;
                    if (ringFalloff > 0.001f)
                        a = alphaOfValue(e - ringCore, ringFalloff);
                    else
                        a = e <= ringCore ? 1.f : 0.f;
                    alpha = uint8_t(a * ringPeak);
                }
                // Later writes win, so for an even side the quadrants overlap
                // and the centre is not symmetric.
                texturesToolSetAlpha(data, n, i, j, alpha);
                if (i == mid && j == mid)
                    continue;
                texturesToolSetAlpha(data, n, i, n - 1 - j, alpha);
                texturesToolSetAlpha(data, n, n - 1 - i, j, alpha);
                texturesToolSetAlpha(data, n, n - 1 - i, n - 1 - j, alpha);
            }
        }
        return;
    }

    if (_textureType != 3)
        return;
    // Below 1 the control value narrows the rectangle, above 1 it flattens it.
    const float t = _textureControlValue;
    const float sx = t >= 1 ? std::max(t, 0.01f) : 1.f;
    const float sy = t <= 1 ? std::max(t, 0.01f) : 1.f;
    const float halfWidth = sy * float(mid);
    const float halfHeight = float(mid) / sx;
    const float falloff = (1 - 0.95f * h) * std::min(halfWidth, halfHeight);
    const QPointF innerCorner(halfWidth - falloff, halfHeight - falloff);
    const auto edgeFactor = [falloff](float v, float half) {
        if (v > half)
            return 0.f;
        if (v > half - falloff)
            return 1 - (v - (half - falloff)) / falloff;
        return 1.f;
    };
    for (int32_t i = 0; i <= mid; ++i) {
        for (int32_t j = 0; j <= mid; ++j) {
            const float y = float(mid - i);
            const float x = float(mid - j);
            float a;
            if (y > halfHeight - falloff && x > halfWidth - falloff) {
                const float d = distanceOfPoint(QPointF(x, y), innerCorner);
                a = d > falloff ? 0.f : 1 - d / falloff;
            } else {
                a = std::min(edgeFactor(y, halfHeight), edgeFactor(x, halfWidth));
            }
            const auto alpha = uint8_t(a * 255);
            texturesToolSetAlpha(data, n, i, j, alpha);
            texturesToolSetAlpha(data, n, i, n - 1 - j, alpha);
            texturesToolSetAlpha(data, n, n - 1 - i, n - 1 - j, alpha);
            texturesToolSetAlpha(data, n, n - 1 - i, j, alpha);
        }
    }
}

float TexturesTool::distanceOfPoint(QPointF p, QPointF q)
{
    const float dx = float(p.x() - q.x());
    const float dy = float(p.y() - q.y());
    return std::sqrt(dx * dx + dy * dy);
}

float TexturesTool::alphaOfValue(float value, float ref)
{
    return std::clamp(1 - value / ref, 0.f, 1.f);
}

} // namespace inkpane
