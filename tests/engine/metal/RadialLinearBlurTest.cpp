#include "MetalTestSupport.h"

#include "engine/metal/QVMetalImageLinearBlurFilter.h"
#include "engine/metal/QVMetalImageRadialBlurFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using engine::QVMetalImageLinearBlurFilter;
using engine::QVMetalImageOutput;
using engine::QVMetalImageRadialBlurFilter;
using vdtest::metal::floatAt;
using vdtest::metal::int32At;
using vdtest::metal::Rgba;

constexpr int kStreakSamples = 16;

class DirectionalBlurs : public testing::Test
{
protected:
    void SetUp() override { VD_REQUIRE_METAL_DEVICE(); }
};

// The mean of the kernels' 16 samples at the points `at(i)` gives.
Rgba streakMean(const QImage& input, const std::function<std::array<float, 2>(int i)>& at)
{
    Rgba sum{};
    for (int i = 0; i < kStreakSamples; ++i) {
        const auto point = at(i);
        const Rgba colour = vdtest::metal::sampleBilinear(input, point[0], point[1]);
        for (int channel = 0; channel < 4; ++channel)
            sum[channel] += colour[channel];
    }
    for (float& channel : sum)
        channel /= float(kStreakSamples);
    return sum;
}

float blurAmount(std::int32_t strength)
{
    return float(std::clamp(strength, 0, 100)) / 100.0f;
}

// The radial kernel's formula, with the centre as the kernel reads it.
QImage radialReference(const QImage& input, const QVMetalImageRadialBlurFilter& node)
{
    const float cx = floatAt(node.centerBuffer(), 0);
    const float cy = floatAt(node.centerBuffer(), 4);
    const QSize size = input.size();
    const float aspect = float(size.width()) / float(size.height());
    return vdtest::metal::cpuImage(size, [&](int x, int y) {
        const auto uv = vdtest::metal::pixelCentre(x, y, size);
        const float dx = uv[0] - cx;
        const float dy = uv[1] - cy;
        const float e = std::sqrt(dx * aspect * dx * aspect + dy * dy);
        const float streak =
            blurAmount(node.strength()) * 0.3f * std::max(0.0f, 1.0f - node.radius() / std::max(e, 1e-6f));
        return streakMean(input, [&](int i) {
            const float along = 1.0f - streak * float(i) / float(kStreakSamples - 1);
            return std::array<float, 2>{cx + dx * along, cy + dy * along};
        });
    });
}

// The linear kernel's formula.
QImage linearReference(const QImage& input, const QVMetalImageLinearBlurFilter& node)
{
    const float cx = float(node.center().x());
    const float cy = float(node.center().y());
    const QSize size = input.size();
    const float aspect = float(size.width()) / float(size.height());
    const float angle = node.angle() * 0.017453292519943295f;
    const float mx = std::cos(angle);
    const float my = std::sin(angle);
    return vdtest::metal::cpuImage(size, [&](int x, int y) {
        const auto uv = vdtest::metal::pixelCentre(x, y, size);
        const float e = std::abs((uv[0] - cx) * aspect * -my + (uv[1] - cy) * mx);
        const float streak = blurAmount(node.strength()) * 0.08f * std::max(0.0f, e - node.width() * 0.5f);
        return streakMean(input, [&](int i) {
            const float along = float(i) / float(kStreakSamples - 1) - 0.5f;
            return std::array<float, 2>{uv[0] + mx / aspect * streak * along, uv[1] + my * streak * along};
        });
    });
}

TEST_F(DirectionalBlurs, RadialLoadValuesAndItsCentreTimes1_01)
{
    const auto node = QVMetalImageOutput::make<QVMetalImageRadialBlurFilter>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->cps()->name(), QLatin1String("MetalImageRadiaBlurFilter"));
    EXPECT_TRUE(node->autoSize());
    EXPECT_EQ(node->center(), QPointF(0.5, 0.5));
    EXPECT_EQ(floatAt(node->centerBuffer(), 0), 0.505f);
    EXPECT_EQ(floatAt(node->centerBuffer(), 4), 0.5f);
    EXPECT_EQ(floatAt(node->radiusBuffer(), 0), 0.0f);
    EXPECT_EQ(int32At(node->strengthBuffer(), 0), 50);

    // Kept buffers: later values rewrite the same buffers.
    const auto center = node->centerBuffer();
    const auto radius = node->radiusBuffer();
    const auto strength = node->strengthBuffer();
    node->setCenter(QPointF(0.2, 0.75));
    node->setRadius(1.5f);
    node->setStrength(-3);
    EXPECT_EQ(node->centerBuffer(), center);
    EXPECT_EQ(node->radiusBuffer(), radius);
    EXPECT_EQ(node->strengthBuffer(), strength);
    EXPECT_EQ(floatAt(center, 0), float(0.2 * 1.01));
    EXPECT_EQ(floatAt(center, 4), 0.75f);
    EXPECT_EQ(floatAt(radius, 0), 1.5f);
    EXPECT_EQ(int32At(strength, 0), -3);
}

TEST_F(DirectionalBlurs, LinearLoadValuesAndItsAngleInDegrees)
{
    const auto node = QVMetalImageOutput::make<QVMetalImageLinearBlurFilter>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->cps()->name(), QLatin1String("MetalImageLinearBlueFilter"));
    EXPECT_TRUE(node->autoSize());
    EXPECT_EQ(floatAt(node->centerBuffer(), 0), 0.5f);
    EXPECT_EQ(floatAt(node->centerBuffer(), 4), 0.5f);
    EXPECT_EQ(floatAt(node->angleBuffer(), 0), 0.0f);
    EXPECT_EQ(floatAt(node->widthBuffer(), 0), 0.0f);
    EXPECT_EQ(int32At(node->strengthBuffer(), 0), 60);

    const auto center = node->centerBuffer();
    const auto angle = node->angleBuffer();
    node->setCenter(QPointF(0.2, 0.75));
    node->setAngle(270);
    node->setWidth(0.4f);
    node->setStrength(100);
    EXPECT_EQ(node->centerBuffer(), center);
    EXPECT_EQ(node->angleBuffer(), angle);
    EXPECT_EQ(floatAt(center, 0), 0.2f);
    EXPECT_EQ(floatAt(center, 4), 0.75f);
    EXPECT_EQ(floatAt(angle, 0), 270.0f);
    EXPECT_EQ(floatAt(node->widthBuffer(), 0), 0.4f);
    EXPECT_EQ(int32At(node->strengthBuffer(), 0), 100);
}

TEST_F(DirectionalBlurs, RadialBlurMatchesItsFormula)
{
    struct Case
    {
        QPointF center;
        float radius;
        std::int32_t strength;
    };
    const Case cases[] = {
        {{0.5, 0.5}, 0.0f, 50},  {{0.2, 0.8}, 0.3f, 100}, {{0.9, 0.1}, 2.0f, 80},
        {{0.5, 0.5}, 0.1f, 150}, {{0.4, 0.6}, 0.0f, 0},
    };
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 11);
    const auto node = QVMetalImageOutput::make<QVMetalImageRadialBlurFilter>();
    ASSERT_TRUE(node);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        node->setCenter(c.center);
        node->setRadius(c.radius);
        node->setStrength(c.strength);
        EXPECT_TRUE(
            vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), radialReference(input, *node)));
    }
    // No strength: the picture as it was.
    EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), input, 1));

    const QImage large = vdtest::metal::makeTestImage(1920, 1080, false, 13);
    node->setCenter(QPointF(0.3, 0.6));
    node->setRadius(0.2f);
    node->setStrength(70);
    EXPECT_TRUE(
        vdtest::metal::imagesClose(vdtest::metal::runNode(node, large), radialReference(large, *node)));
}

TEST_F(DirectionalBlurs, LinearBlurMatchesItsFormula)
{
    struct Case
    {
        QPointF center;
        float width;
        float angle;
        std::int32_t strength;
    };
    const Case cases[] = {
        {{0.5, 0.5}, 0.0f, 0.0f, 60},   {{0.3, 0.7}, 0.2f, 45.0f, 100},  {{0.8, 0.2}, 0.5f, 300.0f, 90},
        {{0.5, 0.5}, 2.0f, 90.0f, 100}, {{0.5, 0.5}, 0.0f, 135.0f, -20},
    };
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 17);
    const auto node = QVMetalImageOutput::make<QVMetalImageLinearBlurFilter>();
    ASSERT_TRUE(node);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        node->setCenter(c.center);
        node->setWidth(c.width);
        node->setAngle(c.angle);
        node->setStrength(c.strength);
        EXPECT_TRUE(
            vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), linearReference(input, *node)));
    }

    const QImage large = vdtest::metal::makeTestImage(1920, 1080, false, 19);
    node->setCenter(QPointF(0.5, 0.4));
    node->setWidth(0.1f);
    node->setAngle(30);
    node->setStrength(60);
    EXPECT_TRUE(
        vdtest::metal::imagesClose(vdtest::metal::runNode(node, large), linearReference(large, *node)));
}

} // namespace
