#include "app/capture/CapturePreviewLayer.h"
#include "app/capture/CapturePreviewScaler.h"
#include "app/capture/CapturePreviewView.h"
#include "app/capture/ScreenRecorder.h"
#include "platform/media/CaptureDevice.h"

#include "support/EventCounter.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace app {

namespace {

constexpr QRgb kTopLeft = 0xffc81e1e;
constexpr QRgb kTopRight = 0xff1ec81e;
constexpr QRgb kBottomLeft = 0xff1e1ec8;
constexpr QRgb kBottomRight = 0xffc8c81e;

// A picture of four coloured quarters.
QImage quarters(QSize size, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(size, format);
    QPainter painter(&picture);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor::fromRgb(kTopLeft));
    painter.fillRect(w, 0, size.width() - w, h, QColor::fromRgb(kTopRight));
    painter.fillRect(0, h, w, size.height() - h, QColor::fromRgb(kBottomLeft));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor::fromRgb(kBottomRight));
    return picture;
}

// The colours at the middle of each quarter of `image`: top left, top
// right, bottom left, bottom right.
std::array<QRgb, 4> quarterColours(const QImage& image)
{
    const int x1 = image.width() / 4;
    const int x2 = image.width() * 3 / 4;
    const int y1 = image.height() / 4;
    const int y2 = image.height() * 3 / 4;
    return {image.pixel(x1, y1), image.pixel(x2, y1), image.pixel(x1, y2), image.pixel(x2, y2)};
}

} // namespace

// Shrinking keeps where things are, in any proportion, mirrored or not,
// and in the picture's own format.
TEST(CapturePreviewScalerTest, ShrinkingKeepsEachPartOfThePictureInItsPlace)
{
    struct Case
    {
        QSize picture;
        QSize size;
        bool mirrored;
        QImage::Format format;
    };
    const Case cases[] = {
        {{1920, 1080}, {800, 450}, false, QImage::Format_RGB32},
        {{1920, 1080}, {800, 450}, true, QImage::Format_RGB32},
        {{1920, 1080}, {1920, 1080}, false, QImage::Format_RGB32},
        {{1281, 721}, {401, 301}, true, QImage::Format_ARGB32_Premultiplied}, // odd sizes, another shape
        {{640, 480}, {97, 33}, false, QImage::Format_RGBA8888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " to "
                                        << c.size.width() << "x" << c.size.height() << " mirrored "
                                        << c.mirrored);
        const QImage picture = quarters(c.picture, c.format);
        const QImage shrunk =
            CapturePreviewScaler::shrunk(picture, QRectF(picture.rect()), c.size, c.mirrored);
        ASSERT_EQ(shrunk.size(), c.size);
        EXPECT_EQ(shrunk.format(), c.format);
        const std::array<QRgb, 4> expected = c.mirrored
                                                 ? std::array{kTopRight, kTopLeft, kBottomRight, kBottomLeft}
                                                 : std::array{kTopLeft, kTopRight, kBottomLeft, kBottomRight};
        EXPECT_EQ(quarterColours(shrunk), expected);
    }
}

// Each pixel is the mean of its block, so fine detail turns to its mean
// colour instead of picking some of its pixels; the last columns and rows
// of a picture of odd size are read like the others.
TEST(CapturePreviewScalerTest, EachPixelIsTheMeanOfItsBlock)
{
    QImage stripes(1921, 1081, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y) {
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x + y) % 2 ? qRgb(200, 100, 0) : qRgb(0, 100, 200));
    }
    const QImage shrunk = CapturePreviewScaler::shrunk(stripes, QRectF(stripes.rect()), QSize(800, 450), false);
    ASSERT_EQ(shrunk.size(), QSize(800, 450));
    for (const QPoint point : {QPoint(0, 0), QPoint(400, 225), QPoint(799, 0), QPoint(799, 449), QPoint(0, 449)}) {
        SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
        EXPECT_EQ(shrunk.pixel(point), qRgb(100, 100, 100));
    }
}

// A part of the picture shrinks on its own, as the view's fill shows it.
TEST(CapturePreviewScalerTest, APartOfThePictureShrinksOnItsOwn)
{
    const QImage picture = quarters(QSize(1920, 1080));
    const QImage shrunk =
        CapturePreviewScaler::shrunk(picture, QRectF(960, 540, 960, 540), QSize(300, 200), false);
    ASSERT_EQ(shrunk.size(), QSize(300, 200));
    for (const QPoint point : {QPoint(0, 0), QPoint(299, 0), QPoint(150, 100), QPoint(299, 199)})
        EXPECT_EQ(shrunk.pixel(point), kBottomRight);
}

TEST(CapturePreviewScalerTest, NothingToShrinkGivesNoPicture)
{
    const QImage picture = quarters(QSize(640, 480));
    const QRectF whole(picture.rect());
    struct Case
    {
        const char* what;
        QImage picture;
        QRectF source;
        QSize size;
    };
    const Case cases[] = {
        {"no picture", QImage(), QRectF(0, 0, 10, 10), QSize(4, 4)},
        {"a picture one pixel wide", quarters(QSize(1, 10)), QRectF(0, 0, 1, 10), QSize(1, 5)},
        {"no size", picture, whole, QSize(0, 10)},
        {"a larger size", picture, whole, QSize(641, 480)},
        {"a source past the picture", picture, QRectF(100, 0, 640, 480), QSize(320, 240)},
        {"three bytes a pixel", picture.convertToFormat(QImage::Format_RGB888), whole, QSize(320, 240)},
        {"ten-bit channels", picture.convertToFormat(QImage::Format_RGB30), whole, QSize(320, 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(CapturePreviewScaler::shrunk(c.picture, c.source, c.size, false).isNull());
    }
}

// A view with a frame-rate limit draws the camera's pictures no faster
// than that, and keeps drawing new ones; the newest is always at hand.
TEST(CapturePreviewViewTest, AFrameRateLimitPacesTheDrawing)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs an X display";
    using namespace platform::media;
    const CaptureDevicePtr camera = CaptureDeviceRegistry::makeTestDevice(
        "preview-pace-camera", "Pace Camera", MediaType::Video, QSize(320, 240), 25);
    ScreenRecorder recorder;
    recorder.startCameraPreviewWithDevice(camera);
    CapturePreviewLayer* layer = recorder.cp_previewLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !layer->frameSize().isEmpty(); }, 5000));

    CapturePreviewView view;
    view.resize(160, 120);
    view.setFrameRateLimit(5);
    EXPECT_EQ(view.frameRateLimit(), 5);
    view.setPreviewLayer(layer);
    ASSERT_TRUE(vdtest::showPassive(&view));
    vdtest::EventCounter counter(QEvent::Paint);
    view.installEventFilter(&counter);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !view.picture().isNull(); }, 5000));

    counter.count = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(vdtest::waitUntil([&] { return counter.count >= 10; }, 20000)) << "drawing goes on";
    const double seconds = clock.elapsed() / 1000.0;
    // No more than five a second, with one more for a turn that began just
    // before, however long the drawing took.
    EXPECT_LE(counter.count, int(seconds * 5) + 2) << seconds << " s";
    EXPECT_EQ(view.picture().size(), layer->frameSize());
    recorder.stopCameraPreview();
}

} // namespace app
