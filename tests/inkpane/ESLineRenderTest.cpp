#include "ESLineRenderTestSupport.h"

#include "render/ESLineRender.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>


namespace {

using inkpane::ESLineRender;
using inkpane::LPPoint;
using inkpane::test::strokeRenderStamp;

// A tip that covers its whole square, or only its top-left quarter.
QImage lineRenderTip(bool quarter)
{
    QImage tip(16, 16, QImage::Format_RGBA8888_Premultiplied);
    tip.fill(quarter ? Qt::transparent : Qt::white);
    if (quarter)
        QPainter(&tip).fillRect(0, 0, 8, 8, Qt::white);
    return tip;
}

class ESLineRenderTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    void SetUp() override
    {
        if (!target.create(kWidth, kHeight))
            GTEST_SKIP() << "no OpenGL 3.2 core context";
        render = inkpane::ESBaseRender::create<ESLineRender>();
        ASSERT_NE(render, nullptr);
        render->setBufferSize(QSizeF(kWidth, kHeight));
        render->setRenderColor(QColor(255, 0, 0));
        useTip(false);
    }

    void useTip(bool quarter) { render->setTextureImages({lineRenderTip(quarter)}, GL_TEXTURE1); }

    QRectF draw(std::initializer_list<LPPoint> points)
    {
        return render->drawPoints(std::data(points), points.size());
    }

    inkpane::test::StrokeRenderTarget target;
    std::unique_ptr<ESLineRender> render;
};

TEST_F(ESLineRenderTest, StampCoversItsSquareWithTheColourTimesFlow)
{
    render->setFlow(0.5f);
    const QRectF changed = draw({strokeRenderStamp(50, 30, 20)});
    EXPECT_EQ(changed, QRectF(39, 19, 22, 22));

    const QImage layer = target.read();
    // Rows run top-down: the stamp lies at buffer y 20 to 40, not mirrored.
    EXPECT_EQ(inkpane::test::strokeRenderPaintedArea(layer), QRect(40, 20, 20, 20));
    const QColor inside = inkpane::test::strokeRenderColourAt(layer, 50, 30);
    EXPECT_NEAR(inside.red(), 128, 1); // premultiplied
    EXPECT_EQ(inside.green(), 0);
    EXPECT_NEAR(inside.alpha(), 128, 1);
}

TEST_F(ESLineRenderTest, ChangedRectangleStaysInsideTheBufferWithAMargin)
{
    struct Case
    {
        LPPoint point;
        float roundness;
        QRectF changed;
    };
    const Case cases[] = {
        {strokeRenderStamp(5, 5, 20), 1.0f, QRectF(0, 0, 16, 16)},
        {strokeRenderStamp(195, 95, 20), 1.0f, QRectF(184, 84, 16, 16)},
        {strokeRenderStamp(100, 50, 20), 0.5f, QRectF(89, 44, 22, 12)},
    };
    for (const Case& c : cases) {
        render->setRoundness(c.roundness);
        EXPECT_EQ(render->drawPoints(&c.point, 1), c.changed) << c.point.position.x;
    }
    // Nothing to draw: an empty rectangle at the buffer's far corner.
    EXPECT_EQ(render->drawPoints(nullptr, 0), QRectF(kWidth, kHeight, 0, 0));
}

TEST_F(ESLineRenderTest, ThinLinesAreWidenedWithLessFlow)
{
    render->setLineProcessType(1 | 2);
    const QRectF changed = draw({strokeRenderStamp(20.5f, 50.5f, 1.5f), strokeRenderStamp(60.5f, 50.5f, 6)});
    EXPECT_EQ(changed, QRectF(18, 46.5, 46.5, 8));

    const QImage layer = target.read();
    EXPECT_EQ(inkpane::test::strokeRenderPaintedArea(layer.copy(0, 0, 40, kHeight)), QRect(19, 49, 3, 3));
    EXPECT_NEAR(qAlpha(layer.pixel(20, 50)), 128, 2); // 3 pixels wide, half the flow
    EXPECT_EQ(qAlpha(layer.pixel(60, 50)), 255);      // size 6: the full flow
}

TEST_F(ESLineRenderTest, FirstPointOfAStrokeWaitsForADirection)
{
    render->setMoveRadianEnable(true);
    render->resetLineProporty();
    const QRectF first = draw({strokeRenderStamp(40, 50, 10)});
    EXPECT_TRUE(first.isEmpty());
    EXPECT_TRUE(inkpane::test::strokeRenderPaintedArea(target.read()).isNull());

    // The next point takes its direction from the first: straight down turns a
    // stamp that follows the stroke by a quarter turn.
    render->setRoundness(0.2f);
    const QRectF second = draw({strokeRenderStamp(40, 80, 10)});
    EXPECT_NEAR(second.width(), 2 + 2 * 1.0, 0.01);
    EXPECT_NEAR(second.height(), 2 + 2 * 5.0, 0.01);
}

TEST_F(ESLineRenderTest, TurnedStampsStayInsideTheChangedRectangle)
{
    // A flat stamp turned by the stroke's random start angle alone.
    render->setIsDebug(true);
    render->setStartRadianEnable(true);
    render->setRoundness(0.25f);
    render->resetLineProporty();
    const QRectF changed = draw({strokeRenderStamp(60, 50, 60), strokeRenderStamp(140, 50, 60)});
    const QRect painted = inkpane::test::strokeRenderPaintedArea(target.read());
    ASSERT_FALSE(painted.isNull());
    EXPECT_TRUE(changed.contains(QRectF(painted))) << painted.x() << "," << painted.y() << " " << painted.width()
                                                   << "x" << painted.height();
}

TEST_F(ESLineRenderTest, TipStandsUprightAndMirrors)
{
    // A 16-pixel stamp of the 16-pixel tip maps texel to pixel.
    useTip(true);
    struct Case
    {
        bool flipX;
        bool flipY;
        QRect painted;
    };
    const Case cases[] = {
        {false, false, QRect(42, 22, 8, 8)},
        {true, false, QRect(50, 22, 8, 8)},
        {false, true, QRect(42, 30, 8, 8)},
        {true, true, QRect(50, 30, 8, 8)},
    };
    for (const Case& c : cases) {
        target.clear();
        render->setFlipX(c.flipX);
        render->setFlipY(c.flipY);
        draw({strokeRenderStamp(50, 30, 16)});
        EXPECT_EQ(inkpane::test::strokeRenderPaintedArea(target.read()), c.painted) << c.flipX << c.flipY;
    }
}

TEST_F(ESLineRenderTest, RandomMirroringTurnsAboutHalfTheStampsOnOneAxis)
{
    useTip(true);
    render->setIsDebug(true);
    render->setFlipXTingle(true);
    std::vector<LPPoint> points;
    for (int i = 0; i < 20; ++i)
        points.push_back(strokeRenderStamp(5 + 10 * i, 50, 8));
    render->drawPoints(points.data(), points.size());
    const QImage layer = target.read();
    int mirrored = 0;
    for (int i = 0; i < 20; ++i) {
        const int x = 5 + 10 * i;
        EXPECT_EQ(qAlpha(layer.pixel(x - 2, 52)), 0) << "never mirrored vertically";
        mirrored += qAlpha(layer.pixel(x + 2, 48)) > 0 ? 1 : 0;
        EXPECT_NE(qAlpha(layer.pixel(x + 2, 48)) > 0, qAlpha(layer.pixel(x - 2, 48)) > 0);
    }
    EXPECT_GT(mirrored, 3);
    EXPECT_LT(mirrored, 17);
}

TEST_F(ESLineRenderTest, ScatteredCopiesStayAcrossTheStrokeWithinAQuarterStamp)
{
    render->setIsDebug(true);
    render->setDistribution(0.5f);
    render->setDistributionCount(3);
    render->setRadius(20);
    render->setMinRadius(0.5f);
    render->setRadiusTingle(1);
    render->resetLineProporty();
    std::vector<LPPoint> points;
    for (int i = 0; i < 10; ++i)
        points.push_back(strokeRenderStamp(20 + 15 * i, 50, 20));
    const QRectF changed = render->drawPoints(points.data(), points.size());
    const QRect painted = inkpane::test::strokeRenderPaintedArea(target.read());
    // A horizontal stroke scatters vertically: up to a quarter of the size, 5
    // pixels, on either side of the stamps' half size of 10.
    EXPECT_GE(painted.top(), 50 - 10 - 5);
    EXPECT_LE(painted.bottom(), 50 + 10 + 5);
    EXPECT_TRUE(changed.contains(QRectF(painted)));
}

TEST_F(ESLineRenderTest, ColourfulStampsTurnTheHueAndKeepSaturationAndBrightness)
{
    render->setColorFul(true);
    render->setHueTingle(1);
    std::vector<LPPoint> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(strokeRenderStamp(10 + 20 * i, 50, 10));
    render->drawPoints(points.data(), points.size());
    const QImage layer = target.read();
    QSet<QRgb> hues;
    for (int i = 0; i < 8; ++i) {
        const QColor colour = inkpane::test::strokeRenderColourAt(layer, 10 + 20 * i, 50);
        EXPECT_EQ(colour.alpha(), 255);
        EXPECT_EQ(std::max({colour.red(), colour.green(), colour.blue()}), 255);
        EXPECT_LE(std::min({colour.red(), colour.green(), colour.blue()}), 1);
        hues.insert(colour.rgb());
    }
    EXPECT_GT(hues.size(), 4);
}

TEST_F(ESLineRenderTest, MaskLimitsWhereStampsLand)
{
    QImage mask(20, 20, QImage::Format_RGBA8888_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter(&mask).fillRect(0, 0, 10, 20, Qt::white); // left half of every tile
    render->setMaskImage(mask);
    render->setNeedMaskTexture(true);
    draw({strokeRenderStamp(100, 50, 40)});
    const QImage layer = target.read();
    // Tiles repeat every 20 buffer pixels from the origin.
    EXPECT_GT(qAlpha(layer.pixel(85, 50)), 200);
    EXPECT_EQ(qAlpha(layer.pixel(95, 50)), 0);
    EXPECT_GT(qAlpha(layer.pixel(105, 50)), 200);
    EXPECT_EQ(qAlpha(layer.pixel(115, 50)), 0);

    // With the mask no longer wanted, or gone, the stamp is whole again.
    for (const bool keepImage : {true, false}) {
        SCOPED_TRACE(keepImage ? "not needed" : "no image");
        target.clear();
        render->setNeedMaskTexture(!keepImage);
        if (!keepImage)
            render->setMaskImage(QImage());
        draw({strokeRenderStamp(100, 50, 40)});
        EXPECT_GT(qAlpha(target.read().pixel(95, 50)), 200);
        render->setNeedMaskTexture(true);
        render->setMaskImage(mask);
    }
}

// Preparing a program draws with the settings of now but takes nothing from
// the stroke: the stamps after it are those drawn without it, jitter and
// direction included.
TEST_F(ESLineRenderTest, PreparingToDrawLeavesTheStrokeAsItWas)
{
    const auto stroke = [&](bool prepared) {
        srand48(7);
        srand(7);
        target.clear();
        render->setDistribution(1.0f);
        render->setRadianTingle(0.8f);
        render->setMoveRadianEnable(true);
        render->setColorFul(true);
        render->setHueTingle(0.5f);
        render->resetLineProporty();
        draw({strokeRenderStamp(40, 50, 16), strokeRenderStamp(60, 52, 16)});
        if (prepared)
            render->prepareDrawing();
        target.clear();
        draw({strokeRenderStamp(80, 50, 16), strokeRenderStamp(100, 46, 16), strokeRenderStamp(120, 50, 16)});
        return target.read();
    };
    const QImage plain = stroke(false);
    EXPECT_GT(inkpane::test::strokeRenderPaintedArea(plain).width(), 30);
    EXPECT_EQ(stroke(true), plain);
}

} // namespace
