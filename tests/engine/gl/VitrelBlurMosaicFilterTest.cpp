#include "engine/gl/VitrelLinearBlurFilter.h"
#include "engine/gl/VitrelMasaicBokehFilter.h"
#include "engine/gl/VitrelMasaicFilter.h"
#include "engine/gl/VitrelMasaicGrainyFilter.h"
#include "engine/gl/VitrelMasaicHexagonFilter.h"
#include "engine/gl/VitrelMasaicHorizentalFilter.h"
#include "engine/gl/VitrelMasaicRoundFilter.h"
#include "engine/gl/VitrelMasaicVerticalFilter.h"
#include "engine/gl/VitrelRadialBlurFilter.h"
#include "engine/metal/QVMetalImageLinearBlurFilter.h"
#include "engine/metal/QVMetalImageMosaicFilter.h"
#include "engine/metal/QVMetalImageRadialBlurFilter.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelPicture.h"

#include "support/OpenGLTests.h"
#include "support/VitrelDrawing.h"
#include "tests/engine/metal/MetalTestSupport.h"

#include <gtest/gtest.h>

#include <QRectF>

#include <cmath>
#include <functional>

using namespace engine;

namespace {

// Both paths draw on this machine: the OpenGL filter under test and the
// compute node it must agree with.
class BlurAndMosaicFilters : public testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_OPENGL();
        VD_REQUIRE_METAL_DEVICE();
    }
};

// The OpenGL filter's picture of the input, checked against the compute
// node's picture of it.
QImage drawnLikeTheNode(const std::shared_ptr<platform::gl::VitrelFilter>& filter,
                        const QVMetalImageOutputPtr& node, const QImage& input)
{
    const QImage drawn = vdtest::drawnThrough(filter, input);
    EXPECT_FALSE(drawn.isNull());
    EXPECT_TRUE(vdtest::metal::imagesClose(drawn, vdtest::metal::runNode(node, input)));
    return drawn;
}

bool unchanged(const QImage& drawn, const QImage& input)
{
    return vdtest::metal::imagesClose(drawn, input, 1);
}

const QImage& testPicture()
{
    static const QImage picture = vdtest::metal::makeTestImage(37, 23, false, 5);
    return picture;
}

TEST_F(BlurAndMosaicFilters, LinearBlurDrawsWhatTheComputeNodeDraws)
{
    struct Case
    {
        QPointF center;
        float width;
        float angle;
        std::int32_t strength;
        bool unchanged;
    };
    const Case cases[] = {
        {{0.3, 0.7}, 0.2f, 45.0f, 100, false},
        {{0.8, 0.2}, 0.5f, 300.0f, 90, false},
        {{0.5, 0.5}, 0.0f, 90.0f, 150, false},
        {{0.1, 0.4}, 0.1f, 200.0f, 35, false},
        // No strength, or a band wider than the picture: nothing streaks.
        {{0.3, 0.7}, 0.2f, 45.0f, 0, true},
        {{0.5, 0.5}, 2.0f, 90.0f, 100, true},
    };
    auto filter = std::make_shared<VitrelLinearBlurFilter>();
    auto node = QVMetalImageOutput::make<QVMetalImageLinearBlurFilter>();
    ASSERT_TRUE(node);
    {
        SCOPED_TRACE("starting values");
        EXPECT_FALSE(unchanged(drawnLikeTheNode(filter, node, testPicture()), testPicture()));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << ", strength " << c.strength);
        const auto set = [&c](auto& blur) {
            blur.setCenter(c.center);
            blur.setWidth(c.width);
            blur.setAngle(c.angle);
            blur.setStrength(c.strength);
        };
        set(*filter);
        set(*node);
        EXPECT_EQ(unchanged(drawnLikeTheNode(filter, node, testPicture()), testPicture()), c.unchanged);
    }
}

TEST_F(BlurAndMosaicFilters, RadialBlurDrawsWhatTheComputeNodeDraws)
{
    struct Case
    {
        QPointF center;
        float radius;
        std::int32_t strength;
        bool unchanged;
    };
    const Case cases[] = {
        {{0.2, 0.8}, 0.3f, 100, false},
        {{0.9, 0.1}, 0.0f, 80, false},
        {{0.5, 0.5}, 0.1f, 150, false},
        // No strength, or a sharp disc over the whole picture.
        {{0.4, 0.6}, 0.0f, 0, true},
        {{0.5, 0.5}, 2.0f, 100, true},
    };
    auto filter = std::make_shared<VitrelRadialBlurFilter>();
    auto node = QVMetalImageOutput::make<QVMetalImageRadialBlurFilter>();
    ASSERT_TRUE(node);
    {
        SCOPED_TRACE("starting values");
        EXPECT_FALSE(unchanged(drawnLikeTheNode(filter, node, testPicture()), testPicture()));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", strength " << c.strength);
        const auto set = [&c](auto& blur) {
            blur.setCenter(c.center);
            blur.setRadius(c.radius);
            blur.setStrength(c.strength);
        };
        set(*filter);
        set(*node);
        EXPECT_EQ(unchanged(drawnLikeTheNode(filter, node, testPicture()), testPicture()), c.unchanged);
    }
}

// Every pixel whose square lies wholly outside the region (normalised) is
// the input's own.
testing::AssertionResult untouchedOutside(const QImage& drawn, const QImage& input, const QRectF& region)
{
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QRectF inPixels(region.x() * input.width(), region.y() * input.height(),
                          region.width() * input.width(), region.height() * input.height());
    for (int y = 0; y < input.height(); ++y) {
        for (int x = 0; x < input.width(); ++x) {
            if (QRectF(x, y, 1, 1).intersects(inPixels))
                continue;
            if (a.pixel(x, y) != input.pixel(x, y))
                return testing::AssertionFailure() << "(" << x << ", " << y << ") changed";
        }
    }
    return testing::AssertionSuccess();
}

struct MosaicStyle
{
    const char* name;
    std::int32_t computeType;
    std::function<std::shared_ptr<VitrelMosaicPatternFilter>()> make;
};

template <typename Filter> MosaicStyle mosaicStyle(const char* name, std::int32_t computeType)
{
    return {name, computeType, [] {
                return std::make_shared<Filter>();
            }};
}

TEST_F(BlurAndMosaicFilters, EveryMosaicStyleDrawsWhatTheComputeNodeDrawsForItsNumber)
{
    const MosaicStyle styles[] = {
        mosaicStyle<VitrelMasaicFilter>("pixel", 0),
        mosaicStyle<VitrelMasaicRoundFilter>("round", 1),
        mosaicStyle<VitrelMasaicHexagonFilter>("hexagon", 2),
        mosaicStyle<VitrelMasaicBokehFilter>("bokeh", 3),
        mosaicStyle<VitrelMasaicGrainyFilter>("grainy", 4),
        mosaicStyle<VitrelMasaicHorizentalFilter>("horizontal", 5),
        mosaicStyle<VitrelMasaicVerticalFilter>("vertical", 6),
    };
    struct Settings
    {
        int strength;
        QRectF region;
        QSize pictureSize;
    };
    const Settings settings[] = {
        {5, QRectF(0.2, 0.25, 0.5, 0.6), QSize(37, 23)},
        {3, QRectF(0, 0, 1, 1), QSize(37, 23)},
        // Cells of one pixel: strength 0 must not divide by zero.
        {0, QRectF(0.2, 0.25, 0.5, 0.6), QSize(37, 23)},
        {18, QRectF(0.05, 0.5, 0.9, 0.45), QSize(96, 54)},
    };
    for (const MosaicStyle& style : styles) {
        SCOPED_TRACE(style.name);
        const auto filter = style.make();
        const auto node = QVMetalImageOutput::make<QVMetalImageMosaicFilter>();
        ASSERT_TRUE(node);
        node->setMosaicType(style.computeType);
        {
            SCOPED_TRACE("starting values");
            const QImage drawn = drawnLikeTheNode(filter, node, testPicture());
            EXPECT_TRUE(untouchedOutside(drawn, testPicture(), QRectF(0.1, 0.1, 0.1, 0.1)));
        }
        for (const Settings& s : settings) {
            SCOPED_TRACE(testing::Message() << "strength " << s.strength << " on " << s.pictureSize.width());
            const QImage input =
                vdtest::metal::makeTestImage(s.pictureSize.width(), s.pictureSize.height(), false, 9);
            const auto set = [&s](auto& mosaic) {
                mosaic.setStrength(s.strength);
                mosaic.setStartX(float(s.region.x()));
                mosaic.setStartY(float(s.region.y()));
                mosaic.setWidth(float(s.region.width()));
                mosaic.setHeight(float(s.region.height()));
            };
            set(*filter);
            set(*node);
            const QImage drawn = drawnLikeTheNode(filter, node, input);
            EXPECT_TRUE(untouchedOutside(drawn, input, s.region));
            if (s.strength > 1) {
                EXPECT_FALSE(unchanged(drawn, input));
            }
        }
    }
}

TEST(VitrelMasaicFilter, CellsOfOnePixelOverThePictureGiveThePicture)
{
    REQUIRE_OPENGL();
    auto mosaic = std::make_shared<VitrelMasaicFilter>();
    mosaic->setStartX(0);
    mosaic->setStartY(0);
    mosaic->setWidth(1);
    mosaic->setHeight(1);
    for (const int strength : {1, 0, -7}) {
        SCOPED_TRACE(strength);
        mosaic->setStrength(strength);
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::drawnThrough(mosaic, testPicture()), testPicture(), 0));
    }
}

} // namespace
