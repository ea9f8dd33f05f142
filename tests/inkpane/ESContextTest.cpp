#include "ESContextTestSupport.h"

#include "support/LogLines.h"
#include "support/OpenGLTests.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

using inkpane::ESContext;
using inkpane::LPPoint;

namespace {

const QColor esContextTestRed(255, 0, 0, 255);
const QColor esContextTestBlue(0, 0, 255, 255);

QRect esContextTestScissorBox()
{
    GLint box[4] = {};
    inkpane::gl()->glGetIntegerv(GL_SCISSOR_BOX, box);
    return QRect(box[0], box[1], box[2], box[3]);
}

QRect esContextTestViewport()
{
    GLint box[4] = {};
    inkpane::gl()->glGetIntegerv(GL_VIEWPORT, box);
    return QRect(box[0], box[1], box[2], box[3]);
}

// True when every pixel of `image` inside `rect` is `colour`.
bool esContextTestAll(const QImage& image, const QRect& rect, const QColor& colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

} // namespace

TEST(ESContextTest, BufferSizesFollowTheRequestAndTheSmudgeLayerIsHalved)
{
    struct Case
    {
        QSizeF size;
        QSize canvas;
        QSize smudge;
    };
    const Case cases[] = {
        {{801.7, 601.2}, {801, 601}, {400, 300}},
        {{64, 33}, {64, 33}, {32, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
        ESCONTEXT_REQUIRE(context, c.size);
        EXPECT_EQ(context->backingWidth(), c.canvas.width());
        EXPECT_EQ(context->backingHeight(), c.canvas.height());
        for (quint64 type : {0, 1, 2}) {
            context->beginRenderForType(type);
            EXPECT_EQ(esContextTestViewport(), QRect(QPoint(0, 0), c.canvas));
            EXPECT_EQ(context->newCGImageForType(type).size(), c.canvas);
        }
        context->beginRenderForType(3);
        EXPECT_EQ(esContextTestViewport(), QRect(QPoint(0, 0), c.smudge));
        EXPECT_FALSE(ESContext::enableForProporty(GL_SCISSOR_TEST));
        EXPECT_EQ(context->newCGImageForType(3).size(), c.smudge);
    }
}

TEST(ESContextTest, ATargetThatCannotBeCompleteIsRefusedAndLogged)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "no OpenGL 3.2 core context here";
    // One pixel wide: the smudge layer would have no pixels at all.
    vdtest::LogLines log;
    ESContext context;
    EXPECT_FALSE(context.createBufferWithSize(QSizeF(1, 40)));
    EXPECT_EQ(log.containing(QStringLiteral("Failed to make complete framebuffer object")).size(), 1);
    EXPECT_EQ(log.containing(QStringLiteral("line 336")).size(), 1);
}

TEST(ESContextTest, ResizingReshapesEveryLayer)
{
    ESCONTEXT_REQUIRE(context, QSizeF(64, 48));
    ASSERT_TRUE(context->resizeWithSize(QSizeF(100.9, 30.2)));
    EXPECT_EQ(context->newCGImageForType(0).size(), QSize(100, 30));
    EXPECT_EQ(context->newCGImageForType(1).size(), QSize(100, 30));
    EXPECT_EQ(context->newCGImageForType(3).size(), QSize(50, 15));
    context->beginRenderForType(3);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 50, 15), esContextTestRed);
    EXPECT_TRUE(esContextTestAll(context->newCGImageForType(3), QRect(0, 0, 50, 15), esContextTestRed));
}

TEST(ESContextTest, DestroyedBuffersCanBeMadeAgain)
{
    ESCONTEXT_REQUIRE(context, QSizeF(32, 32));
    context->destoryBuffer();
    EXPECT_EQ(context->lineTexture(), 0u);
    EXPECT_EQ(context->subLineTexture(), 0u);
    EXPECT_EQ(context->smudgeTexture(), 0u);
    ASSERT_TRUE(context->createBufferWithSize(QSizeF(16, 8)));
    EXPECT_NE(context->lineTexture(), 0u);
    context->beginRenderForType(0);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 16, 8), esContextTestBlue);
    EXPECT_TRUE(esContextTestAll(context->image(), QRect(0, 0, 16, 8), esContextTestBlue));
}

TEST(ESContextTest, ReadBackFlipsRowsToTopDown)
{
    ESCONTEXT_REQUIRE(context, QSizeF(100, 100));
    context->beginRenderForType(0);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 100, 100), esContextTestBlue);
    // Framebuffer block at (10, 40) of 30 x 40 is the top-down rectangle {10, 20, 30, 40}.
    escontexttest::fillFramebufferBlock(QRect(10, 40, 30, 40), esContextTestRed);

    std::vector<quint32> pixels(30 * 40, 0);
    context->readData(pixels.data(), QRectF(10, 20, 30, 40));
    const QImage block = ESContext::newCGImageWithData(pixels.data(), QSizeF(30, 40));
    EXPECT_TRUE(esContextTestAll(block, QRect(0, 0, 30, 40), esContextTestRed));

    const QImage whole = context->image();
    ASSERT_EQ(whole.size(), QSize(100, 100));
    EXPECT_EQ(whole.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_TRUE(esContextTestAll(whole, QRect(10, 20, 30, 40), esContextTestRed));
    EXPECT_EQ(whole.pixelColor(10, 19), esContextTestBlue);
    EXPECT_EQ(whole.pixelColor(9, 20), esContextTestBlue);
    EXPECT_EQ(whole.pixelColor(39, 60), esContextTestBlue);

    const QImage part = context->newCGImageWithRect(QRectF(5, 15, 50, 20));
    EXPECT_EQ(part, whole.copy(5, 15, 50, 20));
    // Fractional edges read whole pixels, and the image holds all that is read.
    const QImage fractional = context->newCGImageWithRect(QRectF(0.4, 20, 9.6, 40));
    EXPECT_EQ(fractional, whole.copy(0, 20, 10, 40));
}

TEST(ESContextTest, RectanglesOutsideTheCanvasReadNothing)
{
    ESCONTEXT_REQUIRE(context, QSizeF(100, 100));
    context->beginRenderForType(0);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 100, 100), esContextTestRed);
    struct Case
    {
        QRectF rect;
        bool enabled;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, true}, {{0, 0, 0.5, 10}, false}, {{1, 1, 100, 100}, false},
        {{-1, 0, 10, 10}, false}, {{99, 99, 1, 1}, true},   {{0, 0, 10, 0.9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rect " << c.rect.x() << "," << c.rect.y() << " " << c.rect.width()
                                        << " x " << c.rect.height());
        EXPECT_EQ(context->isEnableRect(c.rect), c.enabled);
        if (c.enabled)
            continue;
        std::array<quint32, 16> sentinel;
        sentinel.fill(0x12345678u);
        context->readData(sentinel.data(), c.rect);
        EXPECT_TRUE(
            std::all_of(sentinel.begin(), sentinel.end(), [](quint32 v) { return v == 0x12345678u; }));
        EXPECT_TRUE(context->newCGImageWithRect(c.rect).isNull());
    }
}

TEST(ESContextTest, ReadingTheSmudgeLayerTakesItsRealSizeAndTheBufferGrowsAfterwards)
{
    ESCONTEXT_REQUIRE(context, QSizeF(40, 20));
    context->beginRenderForType(3);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 20, 10), esContextTestRed);
    const QImage smudge = context->newCGImageForType(3);
    ASSERT_EQ(smudge.size(), QSize(20, 10));
    EXPECT_TRUE(esContextTestAll(smudge, QRect(0, 0, 20, 10), esContextTestRed));

    context->beginRenderForType(0);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 40, 20), esContextTestBlue);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 40, 1), esContextTestRed);
    const QImage canvas = context->newCGImageForType(0);
    ASSERT_EQ(canvas.size(), QSize(40, 20));
    EXPECT_TRUE(esContextTestAll(canvas, QRect(0, 0, 40, 19), esContextTestBlue));
    EXPECT_TRUE(esContextTestAll(canvas, QRect(0, 19, 40, 1), esContextTestRed));
    EXPECT_GE(context->data().size(), 40 * 20 * 4);
}

TEST(ESContextTest, ScissorBoxesAreWidenedClampedAndFlipped)
{
    ESCONTEXT_REQUIRE(context, QSizeF(100, 100));
    context->setViewSize(QSizeF(50, 50));
    const LPPoint point{{50, 50}, 10, {}};
    struct Case
    {
        const char* name;
        quint64 type;
        std::function<void(ESContext&)> scissor;
        QRect box;
    };
    const Case cases[] = {
        {"whole target", 1, [](ESContext& c) { c.scissorRect(QRectF(0, 0, 100, 100)); }, {0, 0, 100, 100}},
        {"inner rectangle", 1, [](ESContext& c) { c.scissorRect(QRectF(10, 20, 30, 40)); }, {9, 39, 32, 42}},
        {"canvas maps into the view size",
         0,
         [](ESContext& c) { c.scissorRect(QRectF(10, 20, 30, 40)); },
         {4, 19, 17, 22}},
        {"one stamp", 2, [&](ESContext& c) { c.scissorForPoints(&point, 1); }, {43, 43, 14, 14}},
        {"no stamps", 2, [](ESContext& c) { c.scissorForPoints(nullptr, 0); }, {0, 0, 100, 100}},
        {"from a space of another size",
         1,
         [](ESContext& c) { c.scissorFromRect(QRectF(0, 0, 200, 50), QRectF(20, 10, 40, 10)); },
         {9, 59, 22, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context->beginRenderForType(c.type);
        c.scissor(*context);
        EXPECT_TRUE(ESContext::enableForProporty(GL_SCISSOR_TEST));
        EXPECT_EQ(esContextTestScissorBox(), c.box);
    }
}

TEST(ESContextTest, TheScissorLimitsDrawing)
{
    ESCONTEXT_REQUIRE(context, QSizeF(20, 20));
    context->beginRenderForType(0);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 20, 20), esContextTestBlue);
    context->setViewSize(QSizeF(20, 20));
    context->scissorRect(QRectF(5, 6, 4, 3));
    inkpane::GLFunctions* f = inkpane::gl();
    f->glClearColor(1, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT);
    context->finishRender();
    EXPECT_FALSE(ESContext::enableForProporty(GL_SCISSOR_TEST));
    EXPECT_TRUE(escontexttest::onlyBlockIs(context->image(), QRect(0, 0, 20, 20), QRect(4, 5, 6, 5),
                                           esContextTestRed, esContextTestBlue));
}

TEST(ESContextTest, BlendModelsSetAdditiveEquationsAndTheirFactors)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    struct Case
    {
        quint64 type;
        GLenum source;
        GLenum destination;
    };
    const Case cases[] = {
        {0, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}, {1, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {2, GL_ONE, GL_ZERO},
        {3, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},  {9, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    };
    inkpane::GLFunctions* f = inkpane::gl();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        f->glDisable(GL_BLEND);
        f->glBlendEquation(GL_FUNC_SUBTRACT);
        context->setBlendModelForType(c.type);
        EXPECT_TRUE(ESContext::enableForProporty(GL_BLEND));
        GLint values[6] = {};
        const GLenum names[6] = {GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA, GL_BLEND_SRC_RGB,
                                 GL_BLEND_DST_RGB,      GL_BLEND_SRC_ALPHA,      GL_BLEND_DST_ALPHA};
        for (int i = 0; i < 6; ++i)
            f->glGetIntegerv(names[i], &values[i]);
        EXPECT_EQ(values[0], GL_FUNC_ADD);
        EXPECT_EQ(values[1], GL_FUNC_ADD);
        EXPECT_EQ(GLenum(values[2]), c.source);
        EXPECT_EQ(GLenum(values[3]), c.destination);
        EXPECT_EQ(GLenum(values[4]), c.source);
        EXPECT_EQ(GLenum(values[5]), c.destination);
    }
}

TEST(ESContextTest, CapabilitiesChangeOnlyThroughTheirSwitch)
{
    ESCONTEXT_REQUIRE(context, QSizeF(8, 8));
    for (bool enable : {true, true, false, false}) {
        ESContext::setEnable(enable, GL_DEPTH_TEST);
        EXPECT_EQ(ESContext::enableForProporty(GL_DEPTH_TEST), enable);
    }
}

TEST(ESContextTest, TextureCopiesTakeTheWholeCanvasFirstAndABlockLater)
{
    ESCONTEXT_REQUIRE(context, QSizeF(20, 10));
    context->beginRenderForType(0);
    escontexttest::fillFramebufferBlock(QRect(0, 0, 20, 10), esContextTestBlue);
    GLuint texture = 0;
    context->updateTextureAtPosition(QPointF(), QSizeF(), &texture, GL_TEXTURE3);
    ASSERT_NE(texture, 0u);
    const QImage texels = escontexttest::textureTexels(texture);
    ASSERT_EQ(texels.size(), QSize(32, 16));
    EXPECT_TRUE(esContextTestAll(texels, QRect(0, 0, 20, 10), esContextTestBlue));

    // A 4 x 2 block centred on (6, 3) top-down: framebuffer rows 6 and 7, columns 4 to 7.
    escontexttest::fillFramebufferBlock(QRect(0, 0, 20, 10), esContextTestRed);
    context->beginRenderForType(0);
    context->updateTextureAtPosition(QPointF(6, 3), QSizeF(4, 2), &texture, GL_TEXTURE3);
    GLint active = 0;
    inkpane::gl()->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(GLenum(active), GLenum(GL_TEXTURE3));
    EXPECT_TRUE(escontexttest::onlyBlockIs(escontexttest::textureTexels(texture), QRect(0, 0, 20, 10),
                                           QRect(4, 6, 4, 2), esContextTestRed, esContextTestBlue));
}

TEST(ESContextTest, ImagesFromDataReverseTheRows)
{
    const quint32 rows[2][2] = {{0xff0000ffu, 0xff0000ffu}, {0xffff0000u, 0xffff0000u}};
    const QImage image = ESContext::newCGImageWithData(rows, QSizeF(2, 2));
    ASSERT_EQ(image.size(), QSize(2, 2));
    // Little-endian RGBA bytes: 0xff0000ff is opaque red, stored in the bottom row.
    EXPECT_EQ(image.pixelColor(0, 1), esContextTestRed);
    EXPECT_EQ(image.pixelColor(1, 0), esContextTestBlue);
    EXPECT_TRUE(ESContext::newCGImageWithData(nullptr, QSizeF(2, 2)).isNull());
}

TEST(ESContextTest, WithoutOpenGLNothingIsMadeAndNothingCrashes)
{
    if (vdtest::hasDisplay()) {
        QString output;
        EXPECT_TRUE(vdtest::passesWithoutOpenGL(QStringLiteral("ESContextTest.WithoutOpenGL*"), &output))
            << output.toStdString();
        return;
    }
    ESContext context;
    EXPECT_EQ(context.openGLContext(), nullptr);
    EXPECT_FALSE(context.changeToCurrentContext());
    EXPECT_FALSE(context.createBufferWithSize(QSizeF(64, 64)));
    EXPECT_FALSE(context.resizeWithSize(QSizeF(32, 32)));
    context.beginRenderForType(0);
    context.finishRender();
    ESContext::setEnable(false, GL_SCISSOR_TEST);
    EXPECT_FALSE(ESContext::enableForProporty(GL_SCISSOR_TEST));
    EXPECT_TRUE(context.image().isNull());
    EXPECT_TRUE(context.newCGImageForType(0).isNull());
    context.destoryBuffer();
}
