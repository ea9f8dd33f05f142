#include "engine/metal/GaussianSampleTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using engine::GaussianSampleTable;

double weightSum(const GaussianSampleTable& table)
{
    double sum = 0;
    for (const auto& sample : table.samples())
        sum += sample.weight;
    return sum;
}

TEST(GaussianSampleTable, SmallRadiusGivesFourEqualCorners)
{
    const GaussianSampleTable table = GaussianSampleTable::withRadius(0.1f);
    ASSERT_EQ(table.count(), 4);
    const float expected[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.samples()[i].a, expected[i][0]);
        EXPECT_EQ(table.samples()[i].b, expected[i][1]);
        EXPECT_FLOAT_EQ(table.samples()[i].weight, 0.25f);
    }
}

// Rows of constant a, each from -R to R, weights adding up to 1, heaviest at
// the centre; radii of 10 and more build the whole table.
TEST(GaussianSampleTable, RowsSpanTheHalfWidth)
{
    struct Case
    {
        float radius;
        int rows;
    };
    for (const Case& c : {Case{1.0f, 11}, Case{9.8f, 99}, Case{20.0f, 201}}) {
        SCOPED_TRACE(c.radius);
        const GaussianSampleTable table = GaussianSampleTable::withRadius(c.radius);
        ASSERT_EQ(table.count(), c.rows * c.rows);
        const float halfWidth = 5.0f * c.radius;
        const auto& samples = table.samples();
        EXPECT_EQ(samples.front().a, -halfWidth);
        EXPECT_EQ(samples.front().b, -halfWidth);
        EXPECT_EQ(samples[std::size_t(c.rows) - 1].a, -halfWidth);
        EXPECT_EQ(samples[std::size_t(c.rows) - 1].b, halfWidth);
        EXPECT_EQ(samples[std::size_t(c.rows)].a, -halfWidth + 1);
        EXPECT_EQ(samples.back().a, halfWidth);
        EXPECT_EQ(samples.back().b, halfWidth);
        EXPECT_NEAR(weightSum(table), 1.0, 1e-4);
        const auto& centre = samples[samples.size() / 2];
        EXPECT_EQ(centre.a, 0.0f);
        EXPECT_EQ(centre.b, 0.0f);
        // exp(-(R^2 + R^2) / 2R^2) = exp(-1) of the centre's weight.
        EXPECT_NEAR(samples.front().weight / centre.weight, std::exp(-1.0), 1e-5);
    }
}

TEST(GaussianSampleTable, RadiiWithoutABlur)
{
    const GaussianSampleTable none = GaussianSampleTable::withRadius(-1.0f);
    EXPECT_EQ(none.count(), 0);
    EXPECT_TRUE(none.records().isEmpty());

    // A radius of 0 would weigh 0 / 0: the picture passes unblurred.
    const GaussianSampleTable zero = GaussianSampleTable::withRadius(0.0f);
    ASSERT_EQ(zero.count(), 1);
    EXPECT_EQ(zero.samples()[0].a, 0.0f);
    EXPECT_EQ(zero.samples()[0].b, 0.0f);
    EXPECT_EQ(zero.samples()[0].weight, 1.0f);
}

TEST(GaussianSampleTable, HugeRadiiStopAtTheWidestTable)
{
    const int rows = 2 * int(GaussianSampleTable::kWidestHalfWidth) + 1;
    for (float radius : {1e6f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(radius);
        const GaussianSampleTable table = GaussianSampleTable::withRadius(radius);
        EXPECT_EQ(table.count(), rows * rows);
        EXPECT_NEAR(weightSum(table), 1.0, 1e-3);
    }
}

TEST(GaussianSampleTable, RecordsAreSixteenBytesWithAnEmptyTail)
{
    const GaussianSampleTable table = GaussianSampleTable::withRadius(1.0f);
    const QByteArray bytes = table.records();
    ASSERT_EQ(bytes.size(), qsizetype(table.count()) * 16);
    for (int i : {0, 60, 120}) {
        SCOPED_TRACE(i);
        float values[4];
        std::memcpy(values, bytes.constData() + i * 16, sizeof values);
        EXPECT_EQ(values[0], table.samples()[std::size_t(i)].a);
        EXPECT_EQ(values[1], table.samples()[std::size_t(i)].b);
        EXPECT_EQ(values[2], table.samples()[std::size_t(i)].weight);
        EXPECT_EQ(values[3], 0.0f);
    }
}

} // namespace
