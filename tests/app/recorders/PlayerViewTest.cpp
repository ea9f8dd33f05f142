#include "app/recorders/PlayerView.h"

#include "support/ChildTestRun.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QImage>

#include <cstring>
#include <utility>

#include <gtest/gtest.h>

namespace app {

namespace {

using platform::media::PixelBuffer;
using platform::media::PixelBufferPtr;

constexpr char kScaledOrderVariable[] = "VD_PLAYER_VIEW_SCALED";

// A frame of one colour, as the mirroring decoder gives them (BGRA), or in
// another layout when asked.
BufferObjectPtr solidFrame(QSize size, QColor colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return BufferObject::objectForPixbuffer(PixelBuffer::fromImage(image));
}

bool isTransparent(const QImage& picture, QPoint at)
{
    return qAlpha(picture.pixel(at)) == 0;
}

bool isOpaqueRed(const QImage& picture, QPoint at)
{
    return picture.pixel(at) == qRgb(255, 0, 0);
}

} // namespace

TEST(PlayerViewTest, FittedRectKeepsTheAspectAndSplitsTheBandsHalfToEven)
{
    struct Case
    {
        QSize picture;
        QSizeF drawable;
        QRect expected; // origin bottom left
    };
    const Case cases[] = {
        {{200, 100}, {100, 100}, {0, 25, 100, 50}},     // wider: bands above and below
        {{100, 200}, {100, 100}, {25, 0, 50, 100}},     // taller: bands left and right
        {{100, 100}, {100, 100}, {0, 0, 100, 100}},     // same aspect: fills
        {{100, 100}, {100, 101}, {0, 0, 100, 100}},     // a band of 0.5 rounds to 0
        {{100, 100}, {100, 103}, {0, 2, 100, 100}},     // 1.5 rounds to 2
        {{1170, 2532}, {400, 800}, {16, 0, 369, 800}},  // a phone: width cut to 369, band 15.5
        {{2532, 1170}, {800, 600}, {0, 116, 800, 369}}, // turned: height cut to 369, band 115.5
        {{100, 0}, {100, 100}, {}},                     // no height: nothing drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " in "
                                        << c.drawable.width() << "x" << c.drawable.height());
        EXPECT_EQ(PlayerView::fittedRect(c.picture, c.drawable), c.expected);
    }
}

TEST(PlayerViewTest, DrawsFramesFittedOnTransparentBlack)
{
    REQUIRE_OPENGL();
    struct Case
    {
        const char* name;
        QSize picture;
        QImage::Format format;
        QPoint inside, band; // in a 100 x 100 view
    };
    const Case cases[] = {
        {"wider", {200, 100}, QImage::Format_ARGB32, {50, 50}, {50, 10}},
        {"taller", {100, 200}, QImage::Format_ARGB32, {50, 50}, {10, 50}},
        {"another layout", {200, 100}, QImage::Format_RGB888, {50, 30}, {50, 80}},
    };
    PlayerView view;
    view.resize(100, 100);
    ASSERT_TRUE(vdtest::showPassive(&view));
    ASSERT_EQ(view.devicePixelRatioF(), 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.display(solidFrame(c.picture, Qt::red, c.format));
        const QImage drawn = view.grabFramebuffer();
        ASSERT_EQ(drawn.size(), QSize(100, 100));
        EXPECT_TRUE(isOpaqueRed(drawn, c.inside));
        EXPECT_TRUE(isTransparent(drawn, c.band));
        // The bands are equal: the picture's edges mirror each other.
        const QPoint across(99 - c.band.x(), 99 - c.band.y());
        EXPECT_TRUE(isTransparent(drawn, across));
    }
}

TEST(PlayerViewTest, DrawsADecodedFrameFromItsSourceWithoutItsBgra)
{
    REQUIRE_OPENGL();
    // Red in limited-range YUV 4:2:0, as the mirroring decoder hands it on.
    const auto source = PixelBuffer::create(platform::media::PixelFormat::YUV420P, 200, 100);
    ASSERT_TRUE(source);
    for (const auto& [plane, value] : {std::pair{0, 81}, std::pair{1, 90}, std::pair{2, 240}})
        std::memset(source->baseAddressOfPlane(plane), value,
                    size_t(source->bytesPerRowOfPlane(plane)) * source->heightOfPlane(plane));
    bool bgraMade = false;
    const auto frame = PixelBuffer::deferred(
        platform::media::PixelFormat::BGRA32, 200, 100,
        [&bgraMade] {
            bgraMade = true;
            return PixelBufferPtr();
        },
        source);
    PlayerView view;
    view.resize(100, 100);
    ASSERT_TRUE(vdtest::showPassive(&view));
    view.display(BufferObject::objectForPixbuffer(frame));
    const QImage drawn = view.grabFramebuffer();
    const QRgb inside = drawn.pixel(50, 50);
    EXPECT_GE(qRed(inside), 245);
    EXPECT_LE(qGreen(inside), 10);
    EXPECT_LE(qBlue(inside), 10);
    EXPECT_EQ(qAlpha(inside), 255);
    EXPECT_TRUE(isTransparent(drawn, {50, 10}));
    EXPECT_TRUE(isTransparent(drawn, {50, 89}));
    EXPECT_FALSE(bgraMade);
}

TEST(PlayerViewTest, TheFirstDrawAfterAResizeFillsTheNewSize)
{
    REQUIRE_OPENGL();
    PlayerView view;
    view.resize(100, 100);
    view.display(solidFrame({200, 100}, Qt::red));
    ASSERT_TRUE(isOpaqueRed(view.grabFramebuffer(), {50, 50}));

    view.resize(100, 200);
    view.display(solidFrame({200, 100}, Qt::red));
    const QImage drawn = view.grabFramebuffer();
    ASSERT_EQ(drawn.size(), QSize(100, 200));
    EXPECT_TRUE(isOpaqueRed(drawn, {50, 76}));
    EXPECT_TRUE(isOpaqueRed(drawn, {50, 123}));
    EXPECT_TRUE(isTransparent(drawn, {50, 73}));
    EXPECT_TRUE(isTransparent(drawn, {50, 126}));
    EXPECT_EQ(view.drawableSize(), QSizeF(100, 200));
}

TEST(PlayerViewTest, AFrameWithoutPixelsClearsToTransparent)
{
    REQUIRE_OPENGL();
    PlayerView view;
    view.resize(60, 40);
    for (const BufferObjectPtr& empty : {BufferObjectPtr(), BufferObject::objectForPixbuffer(nullptr)}) {
        view.display(solidFrame({60, 40}, Qt::red));
        ASSERT_TRUE(isOpaqueRed(view.grabFramebuffer(), {30, 20}));
        view.display(empty);
        const QImage drawn = view.grabFramebuffer();
        for (const QPoint at : {QPoint(0, 0), QPoint(30, 20), QPoint(59, 39)})
            EXPECT_TRUE(isTransparent(drawn, at)) << at.x() << "," << at.y();
    }
}

// Runs in a child on a display of scale 2 (QT_SCALE_FACTOR).
TEST(PlayerViewTest, ScaledChildReportsItsDrawing)
{
    if (qEnvironmentVariableIsEmpty(kScaledOrderVariable))
        GTEST_SKIP() << "runs only as the child process of the scaled drawing test";
    REQUIRE_OPENGL();
    PlayerView view;
    view.resize(400, 300);
    ASSERT_TRUE(vdtest::showPassive(&view));
    view.display(solidFrame({200, 100}, Qt::red));
    const QImage drawn = view.grabFramebuffer();
    // Picture 800 x 400 in 800 x 600: bands of 100 pixels above and below.
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("drawn"),
        {QStringLiteral("scale=%1").arg(view.devicePixelRatioF()),
         QStringLiteral("size=%1x%2").arg(drawn.width()).arg(drawn.height()),
         QStringLiteral("picture=%1").arg(isOpaqueRed(drawn, {400, 102}) && isOpaqueRed(drawn, {400, 497})),
         QStringLiteral("bands=%1")
             .arg(isTransparent(drawn, {400, 97}) && isTransparent(drawn, {400, 502}))});
}

TEST(PlayerViewTest, OnADisplayOfScaleTwoItDrawsEveryDevicePixel)
{
    REQUIRE_OPENGL();
    vdtest::ChildTestRun child(QStringLiteral("PlayerViewTest.ScaledChildReportsItsDrawing"),
                               kScaledOrderVariable, QStringLiteral("draw"),
                               {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}});
    const auto report = child.waitForReport(QStringLiteral("drawn"), 60000);
    ASSERT_TRUE(report) << child.output();
    EXPECT_EQ(report->value(QStringLiteral("scale")), QStringLiteral("2"));
    EXPECT_EQ(report->value(QStringLiteral("size")), QStringLiteral("800x600"));
    EXPECT_EQ(report->value(QStringLiteral("picture")), QStringLiteral("1"));
    EXPECT_EQ(report->value(QStringLiteral("bands")), QStringLiteral("1"));
}

} // namespace app
