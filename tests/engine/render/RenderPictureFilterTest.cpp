#include "engine/render/QVMaskFilter.h"
#include "engine/render/VitrelRenderPictureFilter.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelPicture.h"

#include "support/Images.h"
#include "support/OpenGLTests.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <functional>
#include <numbers>

using engine::VitrelRenderPictureFilter;

namespace {

const QColor kRenderPictureRed(255, 0, 0);
const QColor kRenderPictureGreen(0, 255, 0);
const QColor kRenderPictureBlue(0, 0, 255);
const QColor kRenderPictureWhite(255, 255, 255);
const QColor kRenderPictureClear(0, 0, 0, 0);

// A 40 x 40 picture of four quarters: red top left, green top right, blue
// bottom left, white bottom right.
QImage renderPictureQuarters()
{
    QImage image(40, 40, QImage::Format_RGBA8888);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, kRenderPictureRed);
    painter.fillRect(20, 0, 20, 20, kRenderPictureGreen);
    painter.fillRect(0, 20, 20, 20, kRenderPictureBlue);
    painter.fillRect(20, 20, 20, 20, kRenderPictureWhite);
    return image;
}

// The output of 100 x 60 pixels, as a clip preview of that size sets the
// filter up behind its picture.
const QSize kRenderPictureOutput(100, 60);

QImage renderedThrough(int transitionType, const std::function<void(VitrelRenderPictureFilter&)>& setUp,
                       const QImage& source = renderPictureQuarters())
{
    auto filter = std::make_shared<VitrelRenderPictureFilter>(transitionType);
    filter->forceProcessingAtSize(kRenderPictureOutput);
    filter->setCoordSize(QSizeF(kRenderPictureOutput));
    setUp(*filter);
    platform::gl::VitrelPicture picture(source);
    picture.addTarget(filter);
    filter->useNextFrameForImageCapture();
    // Without a picture sent the capture is null, which the size checks catch.
    picture.processImage();
    return filter->imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888);
}

// Pixel (x, y) with y counted upward from the bottom row.
QColor renderPictureAt(const QImage& image, int x, int yUp)
{
    return image.pixelColor(x, image.height() - 1 - yUp);
}

struct RenderPictureProbe
{
    int x;
    int yUp;
    QColor colour;
};

void expectRenderPictureProbes(const QImage& image, std::initializer_list<RenderPictureProbe> probes,
                               int tolerance = 3)
{
    ASSERT_EQ(image.size(), kRenderPictureOutput);
    for (const RenderPictureProbe& probe : probes) {
        const QColor actual = renderPictureAt(image, probe.x, probe.yUp);
        EXPECT_TRUE(vdtest::closeColour(actual, probe.colour, tolerance))
            << "at " << probe.x << "," << probe.yUp << " got " << actual.name(QColor::HexArgb).toStdString()
            << " expected " << probe.colour.name(QColor::HexArgb).toStdString();
    }
}

// The picture placed in the output's square x 40 to 70, y 20 to 50 (y up).
void placeRenderPicture(VitrelRenderPictureFilter& filter)
{
    filter.setCenterAspect(QPointF(0.4, 20.0 / 60.0));
    filter.setScaleAspect(QSizeF(0.3, 0.5));
}

QColor renderPictureScaled(const QColor& colour, double factor)
{
    return QColor::fromRgbF(float(colour.redF() * factor), float(colour.greenF() * factor),
                            float(colour.blueF() * factor), float(colour.alphaF() * factor));
}

} // namespace

TEST(RenderPictureFilter, PlacesMirrorsAndTurnsThePicture)
{
    REQUIRE_OPENGL();
    // Probes in the middle of the placed picture's quarters (x 40-55 and
    // 55-70, y 35-50 top and 20-35 bottom) and outside it.
    struct Case
    {
        const char* name;
        std::function<void(VitrelRenderPictureFilter&)> setUp;
        QColor topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"placed", placeRenderPicture, kRenderPictureRed, kRenderPictureGreen, kRenderPictureBlue,
         kRenderPictureWhite},
        {"mirrored horizontally",
         [](VitrelRenderPictureFilter& f) {
             placeRenderPicture(f);
             f.setIsHorizontalMirror(true);
         },
         kRenderPictureGreen, kRenderPictureRed, kRenderPictureWhite, kRenderPictureBlue},
        {"mirrored vertically",
         [](VitrelRenderPictureFilter& f) {
             placeRenderPicture(f);
             f.setIsVerticalMirror(true);
         },
         kRenderPictureBlue, kRenderPictureWhite, kRenderPictureRed, kRenderPictureGreen},
        {"mirrored both ways",
         [](VitrelRenderPictureFilter& f) {
             placeRenderPicture(f);
             f.setIsHorizontalMirror(true);
             f.setIsVerticalMirror(true);
         },
         kRenderPictureWhite, kRenderPictureBlue, kRenderPictureGreen, kRenderPictureRed},
        {"turned a half turn",
         [](VitrelRenderPictureFilter& f) {
             placeRenderPicture(f);
             f.setRotate(std::numbers::pi);
         },
         kRenderPictureWhite, kRenderPictureBlue, kRenderPictureGreen, kRenderPictureRed},
        // Positive radians turn the picture clockwise on the output.
        {"turned a quarter turn",
         [](VitrelRenderPictureFilter& f) {
             placeRenderPicture(f);
             f.setRotate(std::numbers::pi / 2);
         },
         kRenderPictureBlue, kRenderPictureRed, kRenderPictureWhite, kRenderPictureGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = renderedThrough(0, c.setUp);
        expectRenderPictureProbes(image, {{47, 42, c.topLeft},
                                          {63, 42, c.topRight},
                                          {47, 28, c.bottomLeft},
                                          {63, 28, c.bottomRight},
                                          {20, 30, kRenderPictureClear},
                                          {90, 30, kRenderPictureClear},
                                          {55, 10, kRenderPictureClear},
                                          {55, 57, kRenderPictureClear}});
    }
}

TEST(RenderPictureFilter, OpacityAndBackgroundColourScaleTogether)
{
    REQUIRE_OPENGL();
    // The picture and the background it lies on are both scaled by
    // 0.55 + opacity x 0.45.
    const QColor background(0, 128, 255);
    const double factor = 0.55 + 0.5 * 0.45;
    const QImage image = renderedThrough(0, [&](VitrelRenderPictureFilter& f) {
        placeRenderPicture(f);
        f.setOpacity(0.5f);
        f.setBgColor(background);
    });
    expectRenderPictureProbes(image, {{47, 42, renderPictureScaled(kRenderPictureRed, factor)},
                                      {63, 28, renderPictureScaled(kRenderPictureWhite, factor)},
                                      {20, 30, renderPictureScaled(background, factor)},
                                      {55, 57, renderPictureScaled(background, factor)}});
}

TEST(RenderPictureFilter, OnlyBackgroundAndEmptyTextureShowTheBackground)
{
    REQUIRE_OPENGL();
    const QColor background(200, 100, 0);
    struct Case
    {
        const char* name;
        std::function<void(VitrelRenderPictureFilter&)> setUp;
        QColor expected;
    };
    const Case cases[] = {
        {"only the background colour",
         [&](VitrelRenderPictureFilter& f) {
             placeRenderPicture(f);
             f.setBgColor(background);
             f.setIsOnlyShowBG(true);
         },
         background},
        {"only a transparent background", [&](VitrelRenderPictureFilter& f) {
             placeRenderPicture(f);
             f.setIsOnlyShowBG(true);
         },
         kRenderPictureClear},
        {"no picture", [&](VitrelRenderPictureFilter& f) {
             placeRenderPicture(f);
             f.setBgColor(background);
             f.setIsEmptyTexture(true);
         },
         background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = renderedThrough(0, c.setUp);
        expectRenderPictureProbes(image, {{47, 42, c.expected}, {63, 28, c.expected}, {5, 5, c.expected},
                                          {95, 55, c.expected}});
    }
}

TEST(RenderPictureFilter, OnlyBackgroundBlursThePictureOverTheWholeOutput)
{
    REQUIRE_OPENGL();
    const QImage image = renderedThrough(0, [&](VitrelRenderPictureFilter& f) {
        placeRenderPicture(f);
        f.setBgColor(Qt::black);
        f.setBlurRadius(2.0f);
        f.setIsOnlyShowBG(true);
    });
    ASSERT_EQ(image.size(), kRenderPictureOutput);
    // The whole picture stretched and blurred: its red corner reaches the
    // output's top left, its white one the bottom right, and the middle
    // mixes all four.
    const QColor topLeft = renderPictureAt(image, 3, 56);
    const QColor bottomRight = renderPictureAt(image, 96, 3);
    const QColor middle = renderPictureAt(image, 50, 30);
    EXPECT_GT(topLeft.red(), 2 * topLeft.blue());
    EXPECT_GT(topLeft.red(), 2 * topLeft.green());
    EXPECT_GT(bottomRight.blue(), 100);
    EXPECT_GT(bottomRight.green(), 100);
    EXPECT_GT(middle.red(), 30);
    EXPECT_GT(middle.green(), 30);
    EXPECT_GT(middle.blue(), 30);
}

TEST(RenderPictureFilter, RightTranslateAtHalfWayClearsTheLeftAndFadesTheEdge)
{
    REQUIRE_OPENGL();
    // Type 6 at 0.5 over a picture filling the output: transparent left of
    // 40 % of the width, the alpha rising to 1 at half the width.
    const QImage image = renderedThrough(6, [](VitrelRenderPictureFilter& f) { f.setAspect(0.5f); },
                                         vdtest::filledImage(kRenderPictureGreen, QSize(40, 40)));
    ASSERT_EQ(image.size(), kRenderPictureOutput);
    for (int x : {2, 20, 38})
        EXPECT_EQ(renderPictureAt(image, x, 30).alpha(), 0) << x;
    const int fading = renderPictureAt(image, 45, 30).alpha();
    EXPECT_GT(fading, 100);
    EXPECT_LT(fading, 190);
    // Only the alpha fades: the picture's colour stays for the mix.
    EXPECT_EQ(renderPictureAt(image, 45, 30).green(), 255);
    for (int x : {52, 75, 98})
        expectRenderPictureProbes(image, {{x, 30, kRenderPictureGreen}});
}

TEST(RenderPictureFilter, EvaporateEatsThePictureAwayWhereTheMaskIsDark)
{
    REQUIRE_OPENGL();
    const QImage mask = engine::QVMaskFilter::defaultMaskImage();
    ASSERT_FALSE(mask.isNull());
    // Type 47 at 0.5 clears where the mask's red, green and blue are all
    // below 0.55: the mask, stretched over the output, says how much.
    int darkInMask = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const QColor m = mask.pixelColor(x, y);
            darkInMask += std::max({m.redF(), m.greenF(), m.blueF()}) < 0.55f ? 1 : 0;
        }
    }
    const double darkShare = double(darkInMask) / (mask.width() * mask.height());
    ASSERT_GT(darkShare, 0.05);
    ASSERT_LT(darkShare, 0.95);

    const QImage image = renderedThrough(47, [](VitrelRenderPictureFilter& f) { f.setAspect(0.5f); },
                                         vdtest::filledImage(kRenderPictureGreen, QSize(40, 40)));
    ASSERT_EQ(image.size(), kRenderPictureOutput);
    int cleared = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            cleared += image.pixelColor(x, y).alpha() == 0 ? 1 : 0;
    const double clearedShare = double(cleared) / (image.width() * image.height());
    EXPECT_NEAR(clearedShare, darkShare, 0.08);
}

TEST(RenderPictureFilter, WithoutOpenGLOnlyTheFilterIsMadeAndDrawsNothing)
{
    if (platform::gl::GLThread::isAvailable())
        GTEST_SKIP() << "runs on Qt's offscreen platform only";
    for (int type : {0, 47}) {
        SCOPED_TRACE(type);
        const QImage image = renderedThrough(type, placeRenderPicture);
        EXPECT_TRUE(image.isNull());
    }
}

TEST(RenderPictureFilter, RefusesCleanlyWithoutOpenGL)
{
    if (!platform::gl::GLThread::isAvailable())
        GTEST_SKIP() << "the parent run checks this";
    QString output;
    EXPECT_TRUE(vdtest::passesWithoutOpenGL(QStringLiteral("RenderPictureFilter.WithoutOpenGLOnly*"), &output))
        << output.toStdString();
}
