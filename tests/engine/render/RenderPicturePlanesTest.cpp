#include "engine/decode/QVYUVFrame.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/render/VitrelRenderPictureFilter.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"

#include "support/Images.h"
#include "support/OpenGLTests.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

using engine::QVVitrelMovie;
using engine::VitrelRenderPictureFilter;

namespace {

// A 64 x 48 frame whose planes all change from pixel to pixel, so a plane
// read at the wrong place or through the wrong conversion shows, in colours
// that RGB holds, as decoded pictures of RGB sources are (a colour beyond
// them is clamped after the filter samples between texels, not before).
std::shared_ptr<engine::QVYUVFrame> planesPatternFrame()
{
    const QSize size(64, 48);
    const auto plane = [](int width, int height, int seed) {
        const int low = seed == 0 ? 40 : 108;
        const int range = seed == 0 ? 160 : 40;
        QByteArray bytes(qsizetype(width) * height, Qt::Uninitialized);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                bytes[qsizetype(y) * width + x] = char(low + (x * (5 + seed) + y * (9 + 3 * seed)) % range);
        }
        return bytes;
    };
    auto frame = std::make_shared<engine::QVYUVFrame>();
    frame->setWidth(float(size.width()));
    frame->setHeight(float(size.height()));
    frame->setLuma(plane(size.width(), size.height(), 0));
    frame->setChromaB(plane(size.width() / 2, size.height() / 2, 1));
    frame->setChromaR(plane(size.width() / 2, size.height() / 2, 2));
    return frame;
}

using RenderPictureSetUp = std::function<void(VitrelRenderPictureFilter&)>;

std::shared_ptr<VitrelRenderPictureFilter> planesTestFilter(VitrelRenderPictureFilter::PictureInput input,
                                                            const RenderPictureSetUp& setUp, QSize output)
{
    auto filter = std::make_shared<VitrelRenderPictureFilter>(0, input);
    filter->forceProcessingAtSize(output);
    filter->setCoordSize(QSizeF(output));
    setUp(*filter);
    filter->useNextFrameForImageCapture();
    return filter;
}

QImage capturedPicture(VitrelRenderPictureFilter& filter)
{
    return filter.imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

// The clip's filter reading a decoded frame's planes gives the picture it
// gives behind the movie's RGB drawing, wherever it places it; both kinds of
// target of one movie get their picture from one processing.
TEST(RenderPicturePlanesTest, PlanesGiveThePictureTheMovieWouldHaveDrawn)
{
    REQUIRE_OPENGL();
    const struct
    {
        const char* name;
        QSize output;
        RenderPictureSetUp setUp;
        // Between texels the planes are sampled where the movie's picture
        // was: chroma read once rather than at the luma texels around, which
        // differs only where the chroma jumps (the pattern's wraps).
        int largest = 24;
        double mean = 1.0;
    } cases[] = {
        {"filling its own size", {64, 48}, [](VitrelRenderPictureFilter&) {}, 2, 0.1},
        {"half size off centre, over a colour",
         {64, 48},
         [](VitrelRenderPictureFilter& f) {
             f.setScaleAspect(QSizeF(0.5, 0.5));
             f.setCenterAspect(QPointF(0.1, 0.3));
             f.setBgColor(QColor(20, 40, 60));
         }},
        {"enlarged, mirrored and turned",
         {160, 120},
         [](VitrelRenderPictureFilter& f) {
             f.setScaleAspect(QSizeF(0.8, 0.7));
             f.setCenterAspect(QPointF(0.1, 0.15));
             f.setIsHorizontalMirror(true);
             f.setRotate(std::numbers::pi / 6);
         }},
        {"over a blurred copy at half opacity",
         {96, 72},
         [](VitrelRenderPictureFilter& f) {
             f.setScaleAspect(QSizeF(0.6, 0.6));
             f.setCenterAspect(QPointF(0.2, 0.2));
             f.setBlurRadius(2);
             f.setOpacity(0.5f);
         }},
    };
    const auto frame = planesPatternFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto movie = std::make_shared<QVVitrelMovie>();
        auto passThrough = std::make_shared<platform::gl::VitrelFilter>();
        const auto fromPicture = planesTestFilter(VitrelRenderPictureFilter::PictureInput::Picture, c.setUp, c.output);
        const auto fromPlanes = planesTestFilter(VitrelRenderPictureFilter::PictureInput::Planes, c.setUp, c.output);
        ASSERT_TRUE(fromPlanes->takesPlanes());
        ASSERT_TRUE(passThrough->passesPictureThrough());
        movie->addTarget(passThrough);
        passThrough->addTarget(fromPicture);
        movie->addTarget(fromPlanes);
        movie->processFrame(frame, platform::gl::VitrelFrameTime::make(1, 30));
        const QImage expected = capturedPicture(*fromPicture);
        const QImage actual = capturedPicture(*fromPlanes);
        ASSERT_EQ(expected.size(), c.output);
        ASSERT_EQ(actual.size(), c.output);
        // The movie's picture is rounded to 8 bits before it is sampled.
        EXPECT_LE(vdtest::largestRgbaDifference(actual, expected), c.largest);
        EXPECT_LT(vdtest::meanRgbaDifference(actual, expected), c.mean);
    }
}

// Types that read the mask as their second input keep reading a picture.
TEST(RenderPicturePlanesTest, MaskReadingTransitionsTakeNoPlanes)
{
    REQUIRE_OPENGL();
    EXPECT_TRUE(VitrelRenderPictureFilter::canTakePlanes(0));
    EXPECT_TRUE(VitrelRenderPictureFilter::canTakePlanes(34));
    for (const int type : {47, 48, 49}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(VitrelRenderPictureFilter::canTakePlanes(type));
        EXPECT_FALSE(VitrelRenderPictureFilter(type, VitrelRenderPictureFilter::PictureInput::Planes).takesPlanes());
    }
}
