#include "engine/annotation/GaussianBlur.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

// Weights of a Gaussian of deviation `sigma`, three deviations either side,
// summing to 1, worked out here from the formula.
std::vector<double> srcAnimBlurTestWeights(double sigma)
{
    const int reach = int(std::ceil(3 * sigma));
    std::vector<double> w;
    for (int i = -reach; i <= reach; ++i)
        w.push_back(std::exp(-i * i / (2 * sigma * sigma)));
    double sum = 0;
    for (double v : w)
        sum += v;
    for (double& v : w)
        v /= sum;
    return w;
}

} // namespace

TEST(SourceAnimationBlur, AWhiteEdgeSpreadsByTheDeviation)
{
    // A white square far larger than the blur: across its falling edge the
    // steps of the blurred coverage trace the Gaussian itself, whose spread
    // is the deviation (plus a twelfth of a pixel for the pixel's own width).
    QImage square(401, 401, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    for (int y = 100; y < 300; ++y) {
        for (int x = 100; x < 300; ++x)
            square.setPixel(x, y, qRgba(255, 255, 255, 255));
    }
    for (double sigma : {1.5, 4.0, 16.0}) {
        SCOPED_TRACE(sigma);
        const QImage blurred = gaussianBlur(square, sigma);
        ASSERT_EQ(blurred.size(), square.size());
        for (bool acrossColumns : {true, false}) {
            SCOPED_TRACE(acrossColumns);
            const auto alpha = [&](int i) {
                return double(qAlpha(acrossColumns ? blurred.pixel(i, 200) : blurred.pixel(200, i)));
            };
            double total = 0, mean = 0, square2 = 0;
            for (int i = 200; i < 400; ++i) {
                const double step = alpha(i) - alpha(i + 1);
                total += step;
                mean += step * i;
                square2 += step * i * i;
            }
            mean /= total;
            EXPECT_NEAR(total, 255, 1);
            // The step from pixel 299 to 300 is the edge.
            EXPECT_NEAR(mean, 299, 0.1);
            EXPECT_NEAR(std::sqrt(square2 / total - mean * mean), std::sqrt(sigma * sigma + 1.0 / 12),
                        sigma * 0.05);
        }
        // White stays white where it shows.
        const QRgb edge = blurred.pixel(300, 200);
        EXPECT_EQ(qRed(edge), qAlpha(edge));
        EXPECT_EQ(qBlue(edge), qAlpha(edge));
    }
}

TEST(SourceAnimationBlur, TwoPassesEqualTheDirectKernelWithClearOutside)
{
    const double sigma = 2.5;
    QImage image(23, 17, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int a = int(random.bounded(256));
            image.setPixel(
                x, y,
                qRgba(int(random.bounded(a + 1)), int(random.bounded(a + 1)), int(random.bounded(a + 1)), a));
        }
    }

    const std::vector<double> w = srcAnimBlurTestWeights(sigma);
    const int reach = int(w.size() / 2);
    const QImage blurred = gaussianBlur(image, sigma);
    int largest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= image.width() || sy >= image.height())
                        continue;
                    const double k = w[size_t(dx + reach)] * w[size_t(dy + reach)];
                    const QRgb p = image.pixel(sx, sy);
                    sum[0] += k * qAlpha(p);
                    sum[1] += k * qRed(p);
                    sum[2] += k * qGreen(p);
                    sum[3] += k * qBlue(p);
                }
            }
            const QRgb got = blurred.pixel(x, y);
            largest = std::max({largest, std::abs(qAlpha(got) - int(std::lround(sum[0]))),
                                std::abs(qRed(got) - int(std::lround(sum[1]))),
                                std::abs(qGreen(got) - int(std::lround(sum[2]))),
                                std::abs(qBlue(got) - int(std::lround(sum[3])))});
        }
    }
    EXPECT_LE(largest, 1);
}

TEST(SourceAnimationBlur, NoDeviationLeavesThePictureAsItIs)
{
    QImage image(5, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(10, 20, 30, 40));
    image.setPixel(2, 2, qRgba(200, 0, 0, 255));
    for (double sigma : {0.0, -3.0, std::nan("")})
        EXPECT_EQ(gaussianBlur(image, sigma), image) << sigma;
}
