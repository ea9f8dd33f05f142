#include "app/airplay/GraphView.h"

#include "support/Widgets.h"

#include <gtest/gtest.h>

namespace app {

namespace {

QList<double> barLefts(const GraphView& graph)
{
    QList<double> lefts;
    for (const QRectF& bar : graph.views())
        lefts.append(bar.x());
    return lefts;
}

// The graph in a shown window, where it lays itself out as it is resized.
class GraphViewTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(vdtest::showPassive(&host)); }

    vdtest::HostWindow host{QPoint(40, 40), QSize(200, 100)};
    GraphView& graph = *new GraphView(&host);
};

} // namespace

TEST_F(GraphViewTest, OneBarPerFivePointsOnHalfPoints)
{
    graph.resize(100, 40);
    ASSERT_EQ(graph.step(), 20u);
    QList<double> expected;
    for (int i = 0; i < 20; ++i)
        expected.append(1.5 + 5 * i);
    EXPECT_EQ(barLefts(graph), expected);
    for (const QRectF& bar : graph.views())
        EXPECT_EQ(bar, QRectF(bar.x(), 19, 2, 2)) << "a bar without a value: 2 points, centred";
}

TEST_F(GraphViewTest, BarHeightsFollowTheValuesClamped)
{
    graph.resize(30, 40);
    ASSERT_EQ(graph.step(), 6u);
    struct Case
    {
        float value;
        QRectF bar;
    };
    const Case cases[] = {
        {1.0f, {1.5, 0, 2, 40}}, {3.0f, {1.5, 0, 2, 40}},  {0.5f, {1.5, 9.5, 2, 21}},
        {0.0f, {1.5, 19, 2, 2}}, {-0.5f, {1.5, 19, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        graph.setItems({c.value});
        EXPECT_EQ(graph.views().first(), c.bar);
    }
}

TEST_F(GraphViewTest, NewValuesPushTheOldestOffTheRight)
{
    graph.resize(15, 10);
    ASSERT_EQ(graph.step(), 3u);
    for (const float value : {0.1f, 0.2f, 0.3f, 0.4f})
        graph.addValue(value);
    EXPECT_EQ(graph.items(), (QList<float>{0.4f, 0.3f, 0.2f}));
    graph.setItems({0.9f, 0.8f, 0.7f, 0.6f, 0.5f});
    EXPECT_EQ(graph.items(), (QList<float>{0.9f, 0.8f, 0.7f}));
}

TEST_F(GraphViewTest, ResizingAddsOrRemovesBarsAtTheRight)
{
    graph.resize(20, 10);
    for (const float value : {1.0f, 1.0f, 0.0f, 1.0f})
        graph.addValue(value);
    ASSERT_EQ(graph.items(), (QList<float>{1.0f, 0.0f, 1.0f, 1.0f}));

    // Wider: the values stay where they were, new bars are empty.
    graph.resize(32, 10);
    ASSERT_EQ(graph.step(), 6u);
    EXPECT_EQ(graph.items(), (QList<float>{1.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(graph.views()[3], QRectF(16.5, 0, 2, 10));
    EXPECT_EQ(graph.views()[5], QRectF(26.5, 4, 2, 2));

    // Narrower: bars and values go from the right.
    graph.resize(12, 10);
    ASSERT_EQ(graph.step(), 2u);
    EXPECT_EQ(graph.items(), (QList<float>{1.0f, 0.0f}));
    EXPECT_EQ(barLefts(graph), (QList<double>{1.5, 6.5}));
}

} // namespace app
