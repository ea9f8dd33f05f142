#include "inkpane/LPDynamics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using inkpane::HsvType;
using inkpane::LPControlParams;
using inkpane::LPPoint;
using inkpane::LPPosition;
using inkpane::RgbType;

namespace {

constexpr float kDynamicsTestPi = 3.14159265358979323846f;

LPPoint dynamicsStamp(float pressure, float altitude, float speed, LPPosition position = {10, 10},
                      float size = 4)
{
    return {position, size, {pressure, altitude, speed}};
}

// Each test chooses the debug mode it needs and leaves it as it was.
class DynamicsRulesTest : public ::testing::Test
{
protected:
    void SetUp() override { wasDebug_ = inkpane::_isDebug; }
    void TearDown() override { inkpane::SetDebugModel(wasDebug_); }

private:
    bool wasDebug_ = false;
};

TEST_F(DynamicsRulesTest, DebugTablesStartWithTheirEntriesAndStayInRange)
{
    const float firstFloats[] = {0.3965f, 0.8405f, 0.3533f, 0.4466f, 0.3187f, 0.8864f, 0.0156f, 0.5841f};
    const int firstInts[] = {423, 753, 217, 42, 898, 712, 728, 510};
    for (uint64_t i = 0; i < 8; ++i) {
        EXPECT_EQ(inkpane::PreRandD(i), firstFloats[i]);
        EXPECT_EQ(inkpane::PreRandI(i), firstInts[i]);
    }
    for (uint64_t i = 0; i < 1024; ++i) {
        const float d = inkpane::PreRandD(i);
        EXPECT_GE(d, 0.0011f);
        EXPECT_LE(d, 0.9995f);
        EXPECT_NEAR(d * 10000.0f, std::round(d * 10000.0f), 1e-3) << "entry " << i;
        EXPECT_GE(inkpane::PreRandI(i), 2);
        EXPECT_LE(inkpane::PreRandI(i), 1023);
        // Indices wrap at the table's size.
        EXPECT_EQ(inkpane::PreRandD(i + 1024 * 7), d);
        EXPECT_EQ(inkpane::PreRandI(i + 1024), inkpane::PreRandI(i));
    }
}

TEST_F(DynamicsRulesTest, DebugModeDrawsEveryRuleFromTheTable)
{
    inkpane::SetDebugModel(true);
    const LPControlParams none{};
    const LPPoint stamp = dynamicsStamp(1, 0, 1);
    const auto r = [](uint64_t i) {
        return inkpane::PreRandD(i);
    };
    struct Case
    {
        std::string rule;
        std::function<float()> actual;
        float expected;
    };
    const std::vector<Case> cases{
        {"rotation", [&] { return inkpane::radianTingleBlock(stamp, 0.5f, 0.0f, 0.4f, false, 3, none); },
         0.5f + 2 * kDynamicsTestPi + (r(3) - 0.5f) * 0.8f * kDynamicsTestPi},
        {"colour",
         [&] {
             return inkpane::colorTingleBlock(stamp, {1, 0, 0}, {0, 0, 1}, 0.5f, 2, none).r;
         },
         r(2) * 0.5f},
        // 5 copies change by round((0.3965 - 0.5) x 5 x 2 x 0.5) = -1.
        {"copies", [&] { return float(inkpane::distributionCountTingleBlock(stamp, 5, 0.5f, 0, none)); },
         4.0f},
        {"texture tip", [&] { return float(inkpane::textureIndexTingleBlock(stamp, 5, true, 1, none)); },
         3.0f},
        {"opacity", [&] { return inkpane::opacityTingleBlock(0.8f, 0.5f, 0, 0, 0.0f, 0, none); },
         0.4f + r(0) * 0.6f},
        {"flow", [&] { return inkpane::flowTingleBlock(stamp, 0.6f, 0.5f, 0.0f, 0.0f, 1.0f, 1, none); },
         0.3f + r(1) * 0.6f},
        // Full roundness pulled twice halfway towards the same entry.
        {"roundness", [&] { return inkpane::roundnessTingleBlock(stamp, 0.5f, 1.0f, 0.0f, 0, none); },
         (1.0f + (r(0) - 1.0f) * 0.5f) + (r(0) - (1.0f + (r(0) - 1.0f) * 0.5f)) * 0.5f},
        {"roundness, plain", [&] { return inkpane::RoundnessTingle(stamp, 0.5f, 1.0f, 0.0f, 0, none); },
         1.0f + (r(0) - 1.0f) * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_NEAR(c.actual(), c.expected, 1e-5);
        EXPECT_EQ(c.actual(), c.actual());
    }
}

TEST_F(DynamicsRulesTest, ScatterRepeatsTheSameSequenceInDebugMode)
{
    inkpane::SetDebugModel(true);
    const LPPoint stamp = dynamicsStamp(1, 0, 1, {10, 10}, 4);
    const auto sequence = [&](bool twoAxes) {
        std::vector<LPPosition> got;
        // Another position first, so the repeat counter starts afresh.
        inkpane::positionTingleBlock(dynamicsStamp(1, 0, 1, {0, 0}), 1.0f, twoAxes, 0, 0.0f, {});
        for (int copy = 0; copy < 3; ++copy)
            got.push_back(inkpane::positionTingleBlock(stamp, 1.0f, twoAxes, 5, 0.0f, {}));
        return got;
    };
    const std::vector<LPPosition> twoAxes = sequence(true);
    const std::vector<LPPosition> again = sequence(true);
    // Copies of one point take table entries 64 apart.
    const float amount = (inkpane::PreRandD(5) - 0.5f) * 4.0f;
    for (int copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE(copy);
        const float theta = 2 * kDynamicsTestPi * inkpane::PreRandD(64 * copy + 5);
        EXPECT_NEAR(twoAxes[copy].x, 10 + amount * std::sin(theta), 1e-4);
        EXPECT_NEAR(twoAxes[copy].y, 10 + amount * std::cos(theta), 1e-4);
        EXPECT_EQ(twoAxes[copy].x, again[copy].x);
        EXPECT_EQ(twoAxes[copy].y, again[copy].y);
    }
    // One axis: across the stroke direction (here 0, along y), the plain form
    // scaled by the cosine of its angle.
    const LPPosition across = sequence(false).front();
    EXPECT_FLOAT_EQ(across.x, 10.0f);
    EXPECT_FLOAT_EQ(across.y, 10.0f + amount);
    inkpane::PositionTingle(dynamicsStamp(1, 0, 1, {0, 0}), 1.0f, false, 0, 0.0f, {});
    const LPPosition plain = inkpane::PositionTingle(stamp, 1.0f, false, 5, 0.0f, {});
    EXPECT_NEAR(plain.y, 10.0f + amount * std::cos(2 * kDynamicsTestPi * inkpane::PreRandD(5)), 1e-5);
}

TEST_F(DynamicsRulesTest, OutsideDebugModeTheJitterVaries)
{
    inkpane::SetDebugModel(false);
    const LPPoint stamp = dynamicsStamp(1, 0, 1);
    std::vector<float> angles;
    for (int i = 0; i < 10; ++i)
        angles.push_back(inkpane::radianTingleBlock(stamp, 0.0f, 0.0f, 1.0f, false, 3, {}));
    EXPECT_NE(std::count(angles.begin(), angles.end(), angles.front()), 10);
}

TEST_F(DynamicsRulesTest, ControlResponseShapesTheValue)
{
    struct Case
    {
        LPPoint stamp;
        LPControlParams control;
        float response;
    };
    const float quarter = 1.0f - std::cos(kDynamicsTestPi / 4); // pressure 0.5 on a positive strength
    const std::vector<Case> cases{
        {dynamicsStamp(0.3f, 0.5f, 0.5f), {0, 0, 0}, 1.0f},
        {dynamicsStamp(1, 0, 1), {1, 0, 0}, 1.0f},
        {dynamicsStamp(0, 0, 1), {1, 0, 0}, 0.0f},
        {dynamicsStamp(1, 0, 1), {-1, 0, 0}, 0.0f},
        {dynamicsStamp(0, 0, 1), {0.5f, 0, 0}, 0.5f},
        {dynamicsStamp(-1, 0, 1), {1, 0, 0}, 1.0f},
        {dynamicsStamp(1, 0, 0.25f), {0, 0, 1}, 0.5f},
        {dynamicsStamp(1, 0, 0.25f), {0, 0, -1}, 0.5f},
        {dynamicsStamp(1, 0, 1), {0, 0, -1}, 0.0f},
        {dynamicsStamp(1, 1.0f, 1), {0, 0.3f, 0}, 1.3f},
        {dynamicsStamp(1, 0.5f, 1), {0, 0.3f, 0}, 1.0f},
        {dynamicsStamp(0.5f, 1.0f, 1), {1, -0.3f, 0}, quarter - 0.3f},
    };
    // The rotation rule adds a full turn times the response.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pressure " << c.stamp.params.pressure << " control " << c.control.pressure << ","
                     << c.control.altitude << "," << c.control.speed);
        const float angle = inkpane::radianTingleBlock(c.stamp, 0.0f, 0.0f, 0.0f, false, 0, c.control);
        EXPECT_NEAR(angle / (2 * kDynamicsTestPi), c.response, 1e-5);
    }
}

TEST_F(DynamicsRulesTest, WithoutControlsOrJitterTheRulesKeepTheSettings)
{
    const LPPoint stamp = dynamicsStamp(0.4f, 0.2f, 0.6f);
    for (const uint32_t count : {1u, 2u, 5u}) {
        EXPECT_EQ(inkpane::distributionCountTingleBlock(stamp, count, 0.0f, 0, {}), count);
        EXPECT_EQ(inkpane::DistributionCountTingle(stamp, count, 0.0f, 0, {}), count);
    }
    // A full turn leaves the angle where it was; following the stroke adds its direction.
    EXPECT_NEAR(
        std::fmod(inkpane::radianTingleBlock(stamp, 0.7f, 0.0f, 0.0f, false, 0, {}), 2 * kDynamicsTestPi),
        0.7f, 1e-5);
    EXPECT_FLOAT_EQ(inkpane::radianTingleBlock(stamp, 0.7f, 0.2f, 1.0f, true, 0, {}), 0.9f);
    for (const float roundness : {0.0f, 0.3f, 1.0f})
        EXPECT_FLOAT_EQ(inkpane::roundnessTingleBlock(stamp, roundness, 0.0f, 0.0f, 0, {}), 1.0f);
    const LPPosition still = inkpane::positionTingleBlock(stamp, 0.0f, true, 3, 1.0f, {});
    EXPECT_EQ(still.x, stamp.position.x);
    EXPECT_EQ(still.y, stamp.position.y);
    EXPECT_EQ(inkpane::radiusTingleBlock(10.0f, 4.0f, 0.0f), 10.0f);
    for (int i = 0; i < 50; ++i) {
        const float size = inkpane::radiusTingleBlock(10.0f, 4.0f, 1.0f);
        EXPECT_GE(size, 4.0f);
        EXPECT_LE(size, 10.0f);
    }
    EXPECT_EQ(inkpane::textureIndexTingleBlock(stamp, 5, false, 0, {}), 0u);
    EXPECT_EQ(inkpane::textureIndexTingleBlock(dynamicsStamp(0, 0, 1), 5, false, 0, {1, 0, 0}), 4u);
}

TEST_F(DynamicsRulesTest, CopiesOfOneStampPointAreNeverDroppedByThePlainRule)
{
    inkpane::SetDebugModel(true);
    // Entry 6 is 0.0156: one copy jittered by round(-0.48 x 2) = -1 copies.
    const LPPoint stamp = dynamicsStamp(1, 0, 1);
    EXPECT_EQ(inkpane::distributionCountTingleBlock(stamp, 1, 1.0f, 6, {}), 0u);
    EXPECT_EQ(inkpane::DistributionCountTingle(stamp, 1, 1.0f, 6, {}), 1u);
}

TEST_F(DynamicsRulesTest, OpacityModes)
{
    struct Case
    {
        uint32_t mode;
        uint64_t index;
        int32_t fadeLength;
        float opacity;
    };
    // Opacity 0.8, smallest 0.2, control fields (0.3, 0.6, 0.5).
    const std::vector<Case> cases{{1, 1, 10, 0.8f},
                                  {1, 6, 10, 0.5f},
                                  {1, 11, 10, 0.2f},
                                  {1, 50, 10, 0.2f},
                                  {2, 1, 10, 0.2f},
                                  {2, 6, 10, 0.5f},
                                  {2, 11, 10, 0.8f},
                                  {3, 1, 10, 0.38f},
                                  {4, 1, 10, 0.62f},
                                  {5, 1, 10, 0.5f},
                                  {6, 1, 10, 0.5f},
                                  {7, 1, 10, 0.38f},
                                  {8, 1, 10, 0.62f},
                                  {9, 1, 10, 0.56f},
                                  {10, 1, 10, 0.44f},
                                  {0, 1, 10, 0.8f},
                                  {11, 1, 10, 0.8f},
                                  // A fade over no stamps is done at once.
                                  {1, 1, 0, 0.2f},
                                  {2, 1, 0, 0.8f}};
    const LPControlParams control{0.3f, 0.6f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " index " << c.index << " fade " << c.fadeLength);
        EXPECT_NEAR(inkpane::opacityTingleBlock(0.8f, 0.0f, c.mode, c.fadeLength, 0.2f, c.index, control),
                    c.opacity, 1e-5);
        EXPECT_NEAR(inkpane::OpacityTingle(0.8f, 0.0f, c.mode, c.fadeLength, 0.2f, c.index, control),
                    c.opacity, 1e-5);
    }
}

TEST_F(DynamicsRulesTest, FlowDecaysAndFollowsItsControls)
{
    struct Case
    {
        std::string rule;
        float actual;
        float expected;
    };
    const LPPoint stamp = dynamicsStamp(0.5f, 1.0f, 1);
    const float gain = 1.0f - std::cos(kDynamicsTestPi / 4);
    const std::vector<Case> cases{
        {"decay, first stamp", inkpane::flowTingleBlock(stamp, 0.6f, 0, 10, 0, 1, 0, {}), 0.6f},
        {"decay, halfway", inkpane::flowTingleBlock(stamp, 0.6f, 0, 10, 0, 1, 5, {}), 0.3f},
        {"decay, past its length", inkpane::flowTingleBlock(stamp, 0.6f, 0, 10, 0, 1, 12, {}), 0.0f},
        {"pressure", inkpane::flowTingleBlock(stamp, 0.5f, 0, 0, 0.2f, 0.9f, 0, {1, 0, 0}),
         0.5f * gain * 0.9f},
        {"pressure, plain", inkpane::FlowTingle(stamp, 0.5f, 0, 0, 0.2f, 0.9f, 0, {1, 0, 0}),
         0.5f * (0.2f + gain * 0.7f)},
        // Clamped to the largest flow, then lowered by the high pen.
        {"altitude", inkpane::flowTingleBlock(stamp, 0.5f, 0, 0, 0.2f, 0.9f, 0, {0, 0.3f, 0}), 0.5f * 0.6f},
        {"altitude, floor", inkpane::flowTingleBlock(stamp, 0.5f, 0, 0, 0.7f, 0.9f, 0, {0, 0.3f, 0}),
         0.5f * 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_NEAR(c.actual, c.expected, 1e-5);
    }
}

TEST_F(DynamicsRulesTest, DirectionOfTwoPositions)
{
    struct Case
    {
        LPPosition to;
        float radian;
    };
    const float pi = kDynamicsTestPi;
    for (const Case& c : {Case{{1, 0}, 0}, Case{{0, 1}, pi / 2}, Case{{0, -1}, -pi / 2}, Case{{-1, 0}, -pi},
                          Case{{1, 1}, pi / 4}, Case{{-1, -1}, -3 * pi / 4}, Case{{-1, 1}, -pi / 4 - pi}}) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        EXPECT_NEAR(inkpane::radianBlock({0, 0}, c.to), c.radian, 1e-5);
        EXPECT_NEAR(inkpane::Radian({0, 0}, c.to), c.radian, 1e-5);
    }
    // Coincident points repeat the angle each form last computed.
    inkpane::radianBlock({0, 0}, {0, 1});
    inkpane::Radian({0, 0}, {0, -1});
    EXPECT_NEAR(inkpane::radianBlock({3, 3}, {3, 3.000001f}), pi / 2, 1e-6);
    EXPECT_NEAR(inkpane::Radian({3, 3}, {3, 3}), -pi / 2, 1e-6);
}

TEST_F(DynamicsRulesTest, HsvConversions)
{
    struct Case
    {
        HsvType hsv;
        RgbType rgb;
    };
    // Hue 0 is read as a hundredth of a sector.
    for (const Case& c : {Case{{0, 0.5f, 0.8f}, {0.8f, 0.8f * (1 - 0.99f * 0.5f), 0.4f}},
                          Case{{1, 0.5f, 0.8f}, {0.8f, 0.4f, 0.4f}}, Case{{1.0f / 3, 1, 1}, {0, 1, 0}},
                          Case{{0.5f, 1, 1}, {0, 1, 1}}, Case{{0.75f, 1, 0.6f}, {0.3f, 0, 0.6f}},
                          Case{{0.25f, 0, 0.3f}, {0.3f, 0.3f, 0.3f}}}) {
        SCOPED_TRACE(c.hsv.h);
        const RgbType rgb = inkpane::Hsv_to_Rgb(c.hsv);
        EXPECT_NEAR(rgb.r, c.rgb.r, 1e-5);
        EXPECT_NEAR(rgb.g, c.rgb.g, 1e-5);
        EXPECT_NEAR(rgb.b, c.rgb.b, 1e-5);
    }
    const HsvType grey = inkpane::Rgb_to_Hsv({0.4f, 0.4f, 0.4f});
    EXPECT_EQ(grey.h, 0.0f);
    EXPECT_EQ(grey.s, 0.0f);
    EXPECT_EQ(grey.v, 0.4f);
    for (const RgbType& c : {RgbType{1, 0, 0}, RgbType{0.2f, 0.5f, 0.9f}, RgbType{0.9f, 0.3f, 0.1f},
                             RgbType{0.1f, 0.8f, 0.2f}, RgbType{0.6f, 0.1f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        const HsvType hsv = inkpane::Rgb_to_Hsv(c);
        EXPECT_GE(hsv.h, 0.0f);
        EXPECT_LE(hsv.h, 1.0f);
        const RgbType back = inkpane::Hsv_to_Rgb(hsv);
        EXPECT_NEAR(back.r, c.r, 1e-5);
        EXPECT_NEAR(back.g, c.g, 1e-5);
        EXPECT_NEAR(back.b, c.b, 1e-5);
    }
}

TEST_F(DynamicsRulesTest, SaturationJitterKeepsHueAndBrightness)
{
    const RgbType colour{0.2f, 0.5f, 0.9f};
    const HsvType hsv = inkpane::Rgb_to_Hsv(colour);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 50; ++i) {
        const HsvType got = inkpane::Rgb_to_Hsv(inkpane::hsvTingleBlock(colour, 0.0f, 1.0f, 0.0f));
        EXPECT_NEAR(got.v, hsv.v, 1e-5);
        if (got.s > 0.001f) {
            EXPECT_NEAR(got.h, hsv.h, 1e-4);
        }
        lowest = std::min(lowest, got.s);
        highest = std::max(highest, got.s);
    }
    EXPECT_LT(lowest, highest);
    // No jitter: the colour comes back as it went in.
    const RgbType same = inkpane::HSVTingle(colour, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(same.r, colour.r, 1e-5);
    EXPECT_NEAR(same.g, colour.g, 1e-5);
    EXPECT_NEAR(same.b, colour.b, 1e-5);
}

} // namespace
