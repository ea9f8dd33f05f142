#include "ESLineRenderTestSupport.h"

#include "context/ESContext.h"
#include "inkpane/Inkpane.h"
#include "render/ESSmudgeRender.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using inkpane::ESSmudgeRender;
using inkpane::LPPoint;
using inkpane::test::strokeRenderColourAt;
using inkpane::test::strokeRenderStamp;

// A smudge brush that smears the layer alone: the brush carries canvas paint
// only, covers fully and has a solid square tip.
class ESSmudgeRenderTest : public ::testing::Test
{
protected:
    bool start(int width, int height)
    {
        if (!target.create(width, height))
            return false;
        render = inkpane::ESBaseRender::create<ESSmudgeRender>();
        if (!render)
            return false;
        render->setBufferSize(QSizeF(width, height));
        render->setRenderColor(QColor(255, 255, 0));
        QImage tip(16, 16, QImage::Format_RGBA8888_Premultiplied);
        tip.fill(Qt::white);
        render->setTextureImages({tip}, GL_TEXTURE6);
        render->setSmudgeTextureID(target.texture(), GL_TEXTURE7);
        render->setMoistQuantity(0);
        render->setLoadQuantity(1);
        render->setMixQuantity(1);
        render->setRoundness(1);
        render->resetLineProporty();
        return true;
    }

    QRectF smear(const std::vector<LPPoint>& points)
    {
        return render->drawPoints(points.data(), points.size());
    }

    inkpane::test::StrokeRenderTarget target;
    std::unique_ptr<ESSmudgeRender> render;
};

TEST_F(ESSmudgeRenderTest, SmearDragsThePaintUnderEachStampAlong)
{
    if (!start(200, 100))
        GTEST_SKIP() << "no OpenGL 3.2 core context";
    QImage layer(200, 100, QImage::Format_RGBA8888_Premultiplied);
    layer.fill(Qt::blue);
    QPainter(&layer).fillRect(0, 0, 100, 100, Qt::red);
    target.fill(layer);

    std::vector<LPPoint> stroke;
    for (int x = 60; x <= 160; x += 10)
        stroke.push_back(strokeRenderStamp(float(x), 50, 20));
    const QRectF changed = smear(stroke);
    EXPECT_EQ(changed, QRectF(49, 39, 122, 22));

    // Each stamp reads the area its predecessor has just painted, so the red
    // travels into the blue half; outside the stroke nothing moves.
    const QImage after = target.read();
    for (int x : {105, 130, 165})
        EXPECT_EQ(strokeRenderColourAt(after, x, 50), QColor(Qt::red)) << x;
    EXPECT_EQ(strokeRenderColourAt(after, 130, 80), QColor(Qt::blue));
    EXPECT_EQ(strokeRenderColourAt(after, 180, 50), QColor(Qt::blue));
}

TEST_F(ESSmudgeRenderTest, StampPicksUpTheAreaOfThePreviousStampUpright)
{
    if (!start(400, 300))
        GTEST_SKIP() << "no OpenGL 3.2 core context";
    // Only the top-left quarter of the first stamp's area holds paint.
    QImage layer(400, 300, QImage::Format_RGBA8888_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter(&layer).fillRect(90, 40, 10, 10, Qt::green);
    target.fill(layer);

    // The first stamp of the very first stroke picks up nothing and leaves its
    // area alone; the second lays down the first one's area.
    EXPECT_EQ(smear({strokeRenderStamp(100, 50, 20), strokeRenderStamp(300, 200, 20)}), QRectF(89, 39, 222, 172));
    const QImage after = target.read();
    EXPECT_EQ(inkpane::test::strokeRenderPaintedArea(after.copy(200, 100, 200, 200)).translated(200, 100),
              QRect(290, 190, 10, 10));
    EXPECT_EQ(strokeRenderColourAt(after, 95, 45), QColor(Qt::green));
    EXPECT_EQ(strokeRenderColourAt(after, 295, 195), QColor(Qt::green));
    EXPECT_EQ(render->texturePosition().x, 300);
    EXPECT_EQ(render->texturePosition().y, 200);
}

TEST_F(ESSmudgeRenderTest, RepeatedPointsWithoutALargerStampAreTakenOnce)
{
    if (!start(200, 100))
        GTEST_SKIP() << "no OpenGL 3.2 core context";
    struct Case
    {
        float secondSize;
        float lastHalfSize;
    };
    // The half size of the last point taken tells which were taken.
    for (const Case c : {Case{20, 10}, Case{30, 10}, Case{10, 5}}) {
        smear({strokeRenderStamp(100, 50, 20), strokeRenderStamp(100, 50, c.secondSize)});
        EXPECT_EQ(render->textureSize_2(), c.lastHalfSize) << c.secondSize;
    }
}

TEST_F(ESSmudgeRenderTest, MixRampsUpOverTheFirstPointsOfAStroke)
{
    if (!start(8, 8))
        GTEST_SKIP() << "no OpenGL 3.2 core context";
    render->setMixQuantity(0.5f);
    render->setSmudgeControlValue(25);
    struct Case
    {
        uint64_t index;
        float mix;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0.5f / 25}, Case{13, 0.24f}, Case{26, 0.5f}, Case{400, 0.5f}})
        EXPECT_FLOAT_EQ(render->mixQuantityAtPointIndex(c.index), c.mix) << c.index;
    render->setSmudgeControlValue(0.2f);
    EXPECT_EQ(render->smudgeControlValue(), 1.0f);
}

TEST_F(ESSmudgeRenderTest, RampedFirstStampLeavesTheLayerAlone)
{
    if (!start(200, 100))
        GTEST_SKIP() << "no OpenGL 3.2 core context";
    QImage layer(200, 100, QImage::Format_RGBA8888_Premultiplied);
    layer.fill(Qt::red);
    target.fill(layer);
    render->setSmudgeControl(true);
    render->setSmudgeControlValue(25);
    render->setLoadQuantity(0); // pure brush colour: any mixing would show
    smear({strokeRenderStamp(100, 50, 20)});
    EXPECT_EQ(strokeRenderColourAt(target.read(), 100, 50), QColor(Qt::red));

    render->setSmudgeControl(false);
    smear({strokeRenderStamp(150, 50, 20)});
    EXPECT_EQ(strokeRenderColourAt(target.read(), 150, 50), QColor(Qt::yellow));
}

TEST_F(ESSmudgeRenderTest, TurnedStampsStayInsideTheTouchedRectangle)
{
    if (!start(200, 100))
        GTEST_SKIP() << "no OpenGL 3.2 core context";
    // Flat stamps of the brush colour, turned by the stroke's start angle alone.
    render->setLoadQuantity(0);
    render->setIsDebug(true);
    render->setStartRadianEnable(true);
    render->setRoundness(0.25f);
    render->resetLineProporty();
    const QRectF changed = smear({strokeRenderStamp(70, 50, 60), strokeRenderStamp(130, 50, 60)});
    const QRect painted = inkpane::test::strokeRenderPaintedArea(target.read());
    ASSERT_GT(painted.height(), 2 * 0.25 * 30 + 2);
    EXPECT_TRUE(changed.contains(QRectF(painted)));
}

TEST_F(ESSmudgeRenderTest, ShowPassCopiesItsSourceInPlace)
{
    if (!start(200, 100))
        GTEST_SKIP() << "no OpenGL 3.2 core context";
    QImage source(200, 100, QImage::Format_RGBA8888_Premultiplied);
    source.fill(Qt::transparent);
    {
        QPainter painter(&source);
        painter.fillRect(0, 0, 100, 50, Qt::red);
        painter.fillRect(150, 60, 30, 20, Qt::blue);
    }
    inkpane::GLFunctions* f = inkpane::gl();
    GLuint texture = 0;
    f->glGenTextures(1, &texture);
    const QImage rows = source.mirrored();
    const auto bindSource = [&](GLenum unit) {
        f->glActiveTexture(unit);
        f->glBindTexture(GL_TEXTURE_2D, texture);
        return QSizeF(200, 100);
    };
    bindSource(GL_TEXTURE7);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 200, 100, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.constBits());

    // One quad over the whole buffer: width 200, roundness 1/2.
    render->setRoundness(0.5f);
    const LPPoint whole = strokeRenderStamp(100, 50, 200);
    EXPECT_EQ(render->drawPoints(&whole, 1, 1, bindSource), QRectF(0, 0, 200, 100));
    EXPECT_EQ(target.read(), source);
    EXPECT_EQ(render->drawPoints(nullptr, 0, 1, bindSource), QRectF(200, 100, 0, 0));
    f->glDeleteTextures(1, &texture);
}

TEST(ESSmudgeRenderLayerTest, SmearsTheHalfSizeSmudgeLayerOfTheDrawingContext)
{
    // As the drawing view draws a smudge stroke: buffer coordinates, the layer at
    // half the buffer's size, the default callback reading that layer.
    inkpane::ESContext context;
    if (!context.createBufferWithSize(QSizeF(200, 100)))
        GTEST_SKIP() << "no OpenGL 3.2 core context";
    context.beginRenderForType(3);
    context.setBlendModelForType(1);
    QImage layer(100, 50, QImage::Format_RGBA8888_Premultiplied);
    layer.fill(Qt::blue);
    QPainter(&layer).fillRect(0, 0, 50, 50, Qt::red);
    const QImage rows = layer.mirrored();
    inkpane::GLFunctions* f = inkpane::gl();
    f->glBindTexture(GL_TEXTURE_2D, context.smudgeTexture());
    f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 100, 50, GL_RGBA, GL_UNSIGNED_BYTE, rows.constBits());

    auto render = inkpane::ESBaseRender::initWithBufferSize<ESSmudgeRender>(QSizeF(200, 100));
    ASSERT_NE(render, nullptr);
    QImage tip(16, 16, QImage::Format_RGBA8888_Premultiplied);
    tip.fill(Qt::white);
    render->setTextureImages({tip}, GL_TEXTURE6);
    render->setSmudgeTextureID(context.smudgeTexture(), GL_TEXTURE7);
    render->setMoistQuantity(0);
    render->setLoadQuantity(1);
    render->setMixQuantity(1);
    std::vector<LPPoint> stroke;
    for (int x = 60; x <= 160; x += 10)
        stroke.push_back(strokeRenderStamp(float(x), 50, 20));
    EXPECT_EQ(render->drawPoints(stroke.data(), stroke.size()), QRectF(49, 39, 122, 22));
    context.finishRender();

    const QImage after = context.newCGImageForType(3);
    ASSERT_EQ(after.size(), QSize(100, 50));
    EXPECT_EQ(strokeRenderColourAt(after, 65, 25), QColor(Qt::red));
    EXPECT_EQ(strokeRenderColourAt(after, 65, 40), QColor(Qt::blue));
    EXPECT_EQ(strokeRenderColourAt(after, 90, 25), QColor(Qt::blue));
}

TEST(ESSmudgeRenderShadersTest, MissingShaderResourcesGiveNoRenderer)
{
    inkpane::test::StrokeRenderTarget target;
    if (!target.create(8, 8))
        GTEST_SKIP() << "no OpenGL 3.2 core context";
    const QString original = inkpane::InkpaneResourceFolder();
    QTemporaryDir empty;
    inkpane::InkpaneSetResourceFolder(empty.path());
    EXPECT_EQ(inkpane::ESBaseRender::create<inkpane::ESLineRender>(), nullptr);
    EXPECT_EQ(inkpane::ESBaseRender::create<ESSmudgeRender>(), nullptr);
    inkpane::InkpaneSetResourceFolder(original);
    EXPECT_NE(inkpane::ESBaseRender::create<inkpane::ESLineRender>(), nullptr);
    EXPECT_NE(inkpane::ESBaseRender::create<ESSmudgeRender>(), nullptr);
}

} // namespace
