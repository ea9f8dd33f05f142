#include "CanvasReferences.h"

#include "engine/metal/QVCanvas.h"
#include "engine/metal/QVDrawObject.h"
#include "engine/metal/QVMetalShared.h"

#include <chrono>
#include <future>

#include <gtest/gtest.h>

using engine::QVCanvas;
using engine::QVDrawObject;

namespace {

const QRgb kCanvasRed = qRgb(255, 0, 0);
const QRgb kCanvasGreen = qRgb(0, 255, 0);
const QRgb kCanvasBlue = qRgb(0, 0, 255);
const QRgb kCanvasWhite = qRgb(255, 255, 255);

// Four areas of flat colour, one per quarter, so that every turn and mirror
// shows: red top left, green top right, blue bottom left, white bottom right.
QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool right = x >= size.width() / 2;
            const bool bottom = y >= size.height() / 2;
            image.setPixel(
                x, y, bottom ? (right ? kCanvasWhite : kCanvasBlue) : (right ? kCanvasGreen : kCanvasRed));
        }
    }
    return image;
}

class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VD_REQUIRE_METAL_DEVICE();
        ASSERT_TRUE(QVDrawObject::create());
    }

    static QImage drawn(const std::shared_ptr<QVCanvas>& canvas)
    {
        return canvastest::synchronisedImage(canvas->outputTexture());
    }
};

TEST_F(CanvasTest, SizeIsTruncatedAndBothTexturesTakeIt)
{
    const auto canvas = QVCanvas::create(QSizeF(1920.7, 1080.2));
    EXPECT_EQ(canvas->size(), QSizeF(1920, 1080));
    EXPECT_EQ(canvas->view().frame, QRectF(0, 0, 1920, 1080));
    for (const auto& texture : {canvas->texture(), canvas->outputTexture()}) {
        EXPECT_EQ(texture->width(), 1920u);
        EXPECT_EQ(texture->height(), 1080u);
        EXPECT_EQ(texture->pixelFormat(), platform::metal::PixelFormat::BGRA8Unorm);
    }
    EXPECT_EQ(canvas->texture()->sampleCount(), 4u);
    EXPECT_EQ(canvas->texture()->textureType(), platform::metal::TextureType::Type2DMultisample);
    EXPECT_EQ(canvas->renderDescr()->colorAttachment.resolveTexture, canvas->outputTexture());
}

TEST_F(CanvasTest, OpaqueFullFrameDrawGivesThePictureAndClearEmptiesIt)
{
    for (const QSize size : {QSize(37, 23), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        const auto canvas = QVCanvas::create(QSizeF(size));
        const QImage picture = vdtest::metal::makeTestImage(size.width(), size.height());
        canvas->clear();
        canvas->drawWithTexture(engine::texture(picture), {0, 0}, QRectF(QPointF(0, 0), size), 0, 1, 0, true);
        canvas->commit();
        EXPECT_TRUE(vdtest::metal::imagesClose(drawn(canvas), picture));

        canvas->clear();
        canvas->commit();
        EXPECT_TRUE(vdtest::metal::imagesClose(
            drawn(canvas), vdtest::metal::makeFilledImage(size.width(), size.height(), 0), 0));
    }
}

TEST_F(CanvasTest, DrawsOnAnotherThreadWhileTheMainThreadWaits)
{
    // Export draws on its own queue; placing a quad must not need the main
    // thread, which may itself be waiting for the export.
    const auto canvas = QVCanvas::create(QSizeF(37, 23));
    const QImage picture = vdtest::metal::makeTestImage(37, 23);
    const auto texture = engine::texture(picture);
    auto drawing = std::async(std::launch::async, [&] {
        canvas->clear();
        canvas->drawWithTexture(texture, {0.5, 0.5}, QRectF(0, 0, 37, 23), 0, 1, 0, true);
        canvas->commit();
    });
    ASSERT_EQ(drawing.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(vdtest::metal::imagesClose(drawn(canvas), picture));
}

TEST_F(CanvasTest, HalfOpaqueDrawsBlendInCallOrder)
{
    const QSize size(37, 23);
    const auto red = engine::texture(vdtest::metal::makeFilledImage(size.width(), size.height(), kCanvasRed));
    const auto blue =
        engine::texture(vdtest::metal::makeFilledImage(size.width(), size.height(), kCanvasBlue));
    const QRectF whole(0, 0, 37, 23);
    const auto drawTwice = [&](const platform::metal::TexturePtr& first,
                               const platform::metal::TexturePtr& second) {
        const auto canvas = QVCanvas::create(QSizeF(size));
        canvas->clear();
        canvas->drawWithTexture(first, {0, 0}, whole, 0, 0.5f, 0, true);
        canvas->drawWithTexture(second, {0, 0}, whole, 0, 0.5f, 0, true);
        canvas->commit();
        return QColor::fromRgba(drawn(canvas).pixel(18, 11));
    };
    // The second at 0.5 over the first at 0.5: 0.5 second + 0.25 first,
    // alpha 0.75 (premultiplied).
    const QColor blueOverRed = drawTwice(red, blue);
    EXPECT_NEAR(blueOverRed.red(), 64, 2);
    EXPECT_NEAR(blueOverRed.blue(), 128, 2);
    EXPECT_NEAR(blueOverRed.alpha(), 191, 2);
    const QColor redOverBlue = drawTwice(blue, red);
    EXPECT_NEAR(redOverBlue.red(), 128, 2);
    EXPECT_NEAR(redOverBlue.blue(), 64, 2);
}

TEST_F(CanvasTest, CommitWithoutADrawDoesNothing)
{
    const auto canvas = QVCanvas::create(QSizeF(37, 23));
    canvas->clear();
    canvas->drawWithTexture(engine::texture(quarters({37, 23})), {0, 0}, QRectF(0, 0, 37, 23), 0, 1, 0, true);
    const QImage before = drawn(canvas);
    EXPECT_EQ(canvas->commandBuffer(), nullptr);
    canvas->commit();
    EXPECT_EQ(canvas->commandBuffer(), nullptr);
    EXPECT_EQ(drawn(canvas), before);
}

TEST_F(CanvasTest, TurnsMirrorsFitAndFillMatchACPUDrawing)
{
    const QSize canvasSize(64, 64);
    const QImage picture = quarters({16, 8});
    struct Case
    {
        const char* name;
        canvastest::Draw draw;
    };
    const Case cases[] = {
        {"fill", {{0, 0}, QRectF(8, 12, 40, 30), 0, 1, 0, true}},
        {"fit, letterboxed", {{0, 0}, QRectF(8, 12, 40, 30), 0, 1, 0, false}},
        {"fit, pillarboxed", {{0, 0}, QRectF(4, 4, 56, 12), 0, 1, 0, false}},
        {"turn 90 about the middle", {{0.5, 0.5}, QRectF(12, 22, 40, 20), 90, 1, 0, true}},
        {"turn 180 about the middle", {{0.5, 0.5}, QRectF(12, 22, 40, 20), 180, 1, 0, true}},
        {"turn 270 about the middle", {{0.5, 0.5}, QRectF(12, 22, 40, 20), 270, 1, 0, true}},
        {"turn 90 about the origin", {{0, 0}, QRectF(40, 8, 32, 16), 90, 1, 0, true}},
        {"turn 90 about a fitted quad's pivot", {{0.5, 0.5}, QRectF(10, 10, 40, 40), 90, 1, 0, false}},
        {"turn 30", {{0.5, 0.5}, QRectF(12, 22, 40, 20), 30, 1, 0, true}},
        {"mirror horizontally", {{0, 0}, QRectF(8, 12, 48, 24), 0, 1, 1, true}},
        {"mirror vertically", {{0, 0}, QRectF(8, 12, 48, 24), 0, 1, 2, true}},
        {"mirror both, turned 90, half opaque", {{0.5, 0.5}, QRectF(12, 22, 40, 20), 90, 0.5f, 3, true}},
    };
    const auto texture = engine::texture(picture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto canvas = QVCanvas::create(QSizeF(canvasSize));
        canvas->clear();
        canvas->drawWithTexture(texture, c.draw.anchor, c.draw.frame, c.draw.rotate, c.draw.alpha,
                                c.draw.mirrorType, c.draw.isFill);
        canvas->commit();
        canvastest::CanvasDrawing expected(canvasSize);
        expected.draw(picture, c.draw);
        const auto comparison = expected.compare(drawn(canvas));
        EXPECT_GT(comparison.certainPixels, canvasSize.width() * canvasSize.height() / 2);
        EXPECT_LE(comparison.largestDifference, 2);
        if (c.draw.alpha == 1) {
            for (const QRgb colour : {kCanvasRed, kCanvasGreen, kCanvasBlue, kCanvasWhite})
                EXPECT_GT(expected.certainPixelsShowing(colour), 20) << std::hex << colour;
        }
    }
}

TEST(CanvasPlacementTest, CornersOfFittedFilledAndTurnedQuads)
{
    struct Case
    {
        const char* name;
        QVDrawObject::Placement placement;
        QSizeF texture;
        QSizeF canvas;
        // Top left, bottom left, top right, bottom right, in canvas pixels.
        std::array<QPointF, 4> corners;
    };
    const Case cases[] = {
        {"a frame over the whole canvas",
         {QRectF(0, 0, 1920, 1080), {0, 0}, 0, true},
         {640, 360},
         {1920, 1080},
         {QPointF(0, 1080), QPointF(0, 0), QPointF(1920, 1080), QPointF(1920, 0)}},
        {"fitted: k = 0.25, 50 x 50 offset (25, 0)",
         {QRectF(0, 0, 100, 50), {0, 0}, 0, false},
         {200, 200},
         {200, 100},
         {QPointF(25, 50), QPointF(25, 0), QPointF(75, 50), QPointF(75, 0)}},
        {"filled: stretched over the frame",
         {QRectF(10, 20, 100, 50), {0, 0}, 0, true},
         {200, 200},
         {200, 100},
         {QPointF(10, 70), QPointF(10, 20), QPointF(110, 70), QPointF(110, 20)}},
        {"turned 90 about the middle of a filled frame",
         {QRectF(0, 0, 100, 50), {0.5, 0.5}, 90, true},
         {10, 10},
         {200, 100},
         {QPointF(25, -25), QPointF(75, -25), QPointF(25, 75), QPointF(75, 75)}},
        {"turned 90 about the fitted size's middle, not the quad's",
         {QRectF(0, 0, 100, 50), {0.5, 0.5}, 90, false},
         {200, 200},
         {200, 100},
         // pivot (25, 25) from the frame's origin, the quad x 25..75 y 0..50
         {QPointF(0, 25), QPointF(50, 25), QPointF(0, 75), QPointF(50, 75)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto vertices = QVDrawObject::corners(c.placement, c.texture,
                                                    engine::ViewGeometry{QRectF(QPointF(), c.canvas), 0});
        ASSERT_TRUE(vertices);
        const float textureCoordinates[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            const double halfWidth = c.canvas.width() / 2;
            const double halfHeight = c.canvas.height() / 2;
            EXPECT_NEAR((*vertices)[i].position[0], (c.corners[i].x() - halfWidth) / halfWidth, 1e-5) << i;
            EXPECT_NEAR((*vertices)[i].position[1], (c.corners[i].y() - halfHeight) / halfHeight, 1e-5) << i;
            EXPECT_EQ((*vertices)[i].position[2], 0.0f);
            EXPECT_EQ((*vertices)[i].position[3], 1.0f);
            EXPECT_EQ((*vertices)[i].textureCoordinate[0], textureCoordinates[i][0]);
            EXPECT_EQ((*vertices)[i].textureCoordinate[1], textureCoordinates[i][1]);
        }
    }
    for (const QRectF& improper : {QRectF(0, 0, 1, 50), QRectF(0, 0, 50, 0.5), QRectF(qQNaN(), 0, 10, 10)})
        EXPECT_FALSE(
            QVDrawObject::corners({improper, {0, 0}, 0, true}, {10, 10}, {QRectF(0, 0, 100, 100), 0}));
}

TEST_F(CanvasTest, DrawObjectWritesEachValueIntoANewBuffer)
{
    const auto object = QVDrawObject::create();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->mirrorType(), 0);
    const auto alphaBefore = object->alphaBuffer();
    const auto horizontalBefore = object->horizontalMirrorBuffer();
    object->setAlpha(0.5f);
    EXPECT_EQ(object->alphaBuffer()->length(), 4u);
    EXPECT_EQ(vdtest::metal::floatAt(object->alphaBuffer(), 0), 0.5f);
    EXPECT_EQ(vdtest::metal::floatAt(alphaBefore, 0), 1.0f);

    struct Case
    {
        std::int64_t mirrorType;
        int horizontal;
        int vertical;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 0, 1}, Case{3, 1, 1}, Case{7, 1, 1}}) {
        SCOPED_TRACE(c.mirrorType);
        object->setMirrorType(c.mirrorType);
        EXPECT_EQ(object->horizontalMirrorBuffer()->length(), 1u);
        EXPECT_EQ(object->verticalMirrorBuffer()->length(), 1u);
        EXPECT_EQ(vdtest::metal::byteAt(object->horizontalMirrorBuffer(), 0), c.horizontal);
        EXPECT_EQ(vdtest::metal::byteAt(object->verticalMirrorBuffer(), 0), c.vertical);
    }
    EXPECT_EQ(vdtest::metal::byteAt(horizontalBefore, 0), 0);
}

TEST_F(CanvasTest, ImproperFrameDrawsNothing)
{
    const auto canvas = QVCanvas::create(QSizeF(37, 23));
    canvas->clear();
    canvas->drawWithTexture(engine::texture(quarters({16, 8})), {0, 0}, QRectF(0, 0, 1, 23), 0, 1, 0, true);
    canvas->commit();
    EXPECT_TRUE(vdtest::metal::imagesClose(drawn(canvas), vdtest::metal::makeFilledImage(37, 23, 0), 0));
}

} // namespace
