#include "engine/annotation/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Weights from -reach to +reach, summing to 1.
std::vector<float> gaussianBlurKernel(double deviation)
{
    const int reach = static_cast<int>(std::ceil(3 * deviation));
    std::vector<float> weights(static_cast<size_t>(2 * reach + 1));
    double sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        const double w = std::exp(-(i * i) / (2 * deviation * deviation));
        weights[static_cast<size_t>(i + reach)] = static_cast<float>(w);
        sum += w;
    }
    for (float& w : weights)
        w = static_cast<float>(w / sum);
    return weights;
}

// One pass over `count` lines of `length` samples of four channels: sample k
// of line n sits at n * lineStep + k * sampleStep (in floats).
void gaussianBlurPass(const std::vector<float>& in, std::vector<float>& out, int count, int length,
                      size_t lineStep, size_t sampleStep, const std::vector<float>& weights)
{
    const int reach = static_cast<int>(weights.size() / 2);
    for (int n = 0; n < count; ++n) {
        const size_t line = static_cast<size_t>(n) * lineStep;
        for (int k = 0; k < length; ++k) {
            float sum[4] = {0, 0, 0, 0};
            const int from = std::max(0, k - reach);
            const int to = std::min(length - 1, k + reach);
            for (int j = from; j <= to; ++j) {
                const float w = weights[static_cast<size_t>(j - k + reach)];
                const float* sample = &in[line + static_cast<size_t>(j) * sampleStep];
                for (int c = 0; c < 4; ++c)
                    sum[c] += w * sample[c];
            }
            float* target = &out[line + static_cast<size_t>(k) * sampleStep];
            std::copy(sum, sum + 4, target);
        }
    }
}

} // namespace

QImage gaussianBlur(const QImage& image, double deviation)
{
    if (!(deviation > 0) || image.isNull())
        return image;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    const size_t rowStep = static_cast<size_t>(width) * 4;

    // Premultiplied channels as floats, so the passes blur colour and
    // coverage together and round only once.
    std::vector<float> pixels(rowStep * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        float* target = &pixels[static_cast<size_t>(y) * rowStep];
        for (int x = 0; x < width; ++x) {
            target[4 * x] = static_cast<float>(qAlpha(row[x]));
            target[4 * x + 1] = static_cast<float>(qRed(row[x]));
            target[4 * x + 2] = static_cast<float>(qGreen(row[x]));
            target[4 * x + 3] = static_cast<float>(qBlue(row[x]));
        }
    }

    const std::vector<float> weights = gaussianBlurKernel(deviation);
    std::vector<float> rowsBlurred(pixels.size());
    gaussianBlurPass(pixels, rowsBlurred, height, width, rowStep, 4, weights);
    gaussianBlurPass(rowsBlurred, pixels, width, height, 4, rowStep, weights);

    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    const auto channel = [](float value) {
        return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        const float* from = &pixels[static_cast<size_t>(y) * rowStep];
        for (int x = 0; x < width; ++x) {
            const int alpha = channel(from[4 * x]);
            // Rounding must not leave a colour channel above its coverage.
            row[x] =
                qRgba(std::min(channel(from[4 * x + 1]), alpha), std::min(channel(from[4 * x + 2]), alpha),
                      std::min(channel(from[4 * x + 3]), alpha), alpha);
        }
    }
    return result;
}

} // namespace engine
