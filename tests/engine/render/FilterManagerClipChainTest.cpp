#include "engine/decode/QVYUVFrame.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageOutput.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/model/QVBackgroundFilter.h"
#include "engine/model/QVCropFilter.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVKeyFramesPoint.h"
#include "engine/model/QVRemoveBackgroundFilter.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTransition.h"
#include "engine/render/ClipPictureSettings.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/QVFilterSource.h"
#include "engine/render/QVMetalImageRenderPictureFilter.h"
#include "engine/render/VitrelRenderPictureFilter.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelPicture.h"

#include "support/Images.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"
#include "tests/engine/metal/MetalTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

using namespace engine;

namespace {

const QColor kClipChainRed(255, 0, 0);
const QColor kClipChainGreen(0, 255, 0);
const QColor kClipChainBlue(0, 0, 255);
const QColor kClipChainWhite(255, 255, 255);
const QColor kClipChainClear(0, 0, 0, 0);
const QSizeF kClipChainContainer(100, 60);

// A 40 x 40 picture of four quarters: red top left, green top right, blue
// bottom left, white bottom right.
QImage clipChainQuarters()
{
    QImage image(40, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, kClipChainRed);
    painter.fillRect(20, 0, 20, 20, kClipChainGreen);
    painter.fillRect(0, 20, 20, 20, kClipChainBlue);
    painter.fillRect(20, 20, 20, 20, kClipChainWhite);
    return image;
}

std::shared_ptr<QVKeyFramesPoint> clipChainPoint(double time, QPointF value)
{
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setTime(time);
    point->setValuePoint(value);
    return point;
}

// A 5 s clip starting at 2 s of the project, 30 x 30 project pixels, moving
// from (0, 0) at its start to (80, 40) 2 s in: at project time 3 it covers
// x 40 to 70 and y 20 to 50, y up, of a 100 x 60 container at scale 1.
QVSourcePtr clipChainSource()
{
    QVSourcePtr source = QVSource::create();
    source->setStartTime(2);
    source->setDuration(5);
    source->setBaseFrame({0, 0, 30, 30});
    source->parameter()->keyFramesParameter()->setPositionArray(
        {clipChainPoint(0, {0, 0}), clipChainPoint(2, {80, 40})});
    return source;
}

QVRenderParameter& clipChainLook(const QVSourcePtr& source)
{
    return *source->parameter()->renderParameter();
}

// The chain's picture of the clip at project time 3, read back.
QImage clipChainRender(QVFilterManager& manager, const QVSourcePtr& source,
                       const QVFilterManager::Content& content = clipChainQuarters(), bool onlyBackground = false)
{
    manager.filterWithSource(source, content, kClipChainContainer, {1, 1}, 3.0f, onlyBackground, {}, {});
    const QVMetalImageOutputPtr last = manager.lastFilter();
    return last ? last->image().convertToFormat(QImage::Format_RGBA8888) : QImage();
}

// Pixel (x, y) with y counted upward from the bottom row.
QColor clipChainAt(const QImage& image, int x, int yUp)
{
    return image.pixelColor(x, image.height() - 1 - yUp);
}

struct ClipChainProbe
{
    int x;
    int yUp;
    QColor colour;
};

// A 40 x 20 still frame: red on the left, blue on the right.
std::shared_ptr<QVFrame> redAndBlueStill()
{
    QImage stored(40, 20, QImage::Format_ARGB32);
    {
        QPainter painter(&stored);
        painter.fillRect(0, 0, 40, 20, kClipChainBlue);
        painter.fillRect(0, 0, 20, 20, kClipChainRed);
    }
    auto still = std::make_shared<QVFrame>();
    still->setType(QVFrame::ImagePixelBuffer);
    still->setContent(stored);
    still->setWidth(40);
    still->setHeight(20);
    return still;
}

} // namespace

TEST(FilterManagerClipChain, PlacesMirrorsFadesAndFillsTheClip)
{
    VD_REQUIRE_METAL_DEVICE();
    struct Case
    {
        const char* name;
        std::function<void(const QVSourcePtr&)> setUp;
        std::vector<ClipChainProbe> probes;
    };
    const Case cases[] = {
        {"placed by its position key frames",
         [](const QVSourcePtr&) {},
         {{45, 45, kClipChainRed}, {65, 45, kClipChainGreen}, {45, 25, kClipChainBlue}, {65, 25, kClipChainWhite},
          {20, 30, kClipChainClear}, {85, 30, kClipChainClear}, {55, 55, kClipChainClear}}},
        {"mirrored across",
         [](const QVSourcePtr& s) { clipChainLook(s).setIsHorizontalMirror(true); },
         {{45, 45, kClipChainGreen}, {65, 45, kClipChainRed}, {45, 25, kClipChainWhite}}},
        {"mirrored down",
         [](const QVSourcePtr& s) { clipChainLook(s).setIsVerticalMirror(true); },
         {{45, 45, kClipChainBlue}, {65, 25, kClipChainGreen}}},
        {"through its own filters: turned upside down",
         [](const QVSourcePtr& s) {
             auto flip = std::make_shared<QVFilterSource>();
             flip->setFilterType(26);
             clipChainLook(s).setFilters({flip});
         },
         {{45, 45, kClipChainBlue}, {65, 25, kClipChainGreen}, {20, 30, kClipChainClear}}},
        {"its removed colour transparent",
         [](const QVSourcePtr& s) { clipChainLook(s).removeBGFilter()->setColor(kClipChainGreen); },
         {{45, 45, kClipChainRed}, {65, 45, kClipChainClear}}},
        {"scaled to half about its origin",
         [](const QVSourcePtr& s) { s->setScalePoint({0.5, 0.5}); },
         {{43, 32, kClipChainRed}, {52, 23, kClipChainWhite}, {65, 45, kClipChainClear}}},
        // The picture's colours fade by 0.55 + 0.45 x opacity.
        {"half opaque",
         [](const QVSourcePtr& s) { s->parameter()->setOpacity(0.5f); },
         {{45, 45, QColor(198, 0, 0, 198)}, {20, 30, kClipChainClear}}},
        {"over a background colour",
         [](const QVSourcePtr& s) { clipChainLook(s).backgroundFilter()->setColor(QColor(40, 80, 120)); },
         {{45, 45, kClipChainRed}, {20, 30, QColor(40, 80, 120)}, {90, 5, QColor(40, 80, 120)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVSourcePtr source = clipChainSource();
        c.setUp(source);
        QVFilterManager manager;
        const QImage image = clipChainRender(manager, source);
        ASSERT_EQ(image.size(), kClipChainContainer.toSize());
        for (const ClipChainProbe& probe : c.probes) {
            const QColor actual = clipChainAt(image, probe.x, probe.yUp);
            EXPECT_TRUE(vdtest::closeColour(actual, probe.colour, 3))
                << "at " << probe.x << "," << probe.yUp << " got " << actual.name(QColor::HexArgb).toStdString();
        }
    }
}

TEST(FilterManagerClipChain, CropsTheFramesOfACroppedClipOnly)
{
    VD_REQUIRE_METAL_DEVICE();
    const QVSourcePtr source = clipChainSource();
    const std::shared_ptr<QVCropFilter> crop = clipChainLook(source).cropFilter();
    crop->setCropRect({0, 0, 0.5, 1});
    // One chain, frame after frame: whole, its left half only (placed where
    // that half was, not the whole picture squeezed into it), whole again.
    const struct
    {
        std::int32_t cropType;
        QColor upperRight;
    } frames[] = {{0, kClipChainGreen}, {1, kClipChainClear}, {0, kClipChainGreen}};
    QVFilterManager manager;
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.cropType);
        crop->setCropType(frame.cropType);
        const QImage image = clipChainRender(manager, source);
        const ClipChainProbe probes[] = {
            {45, 45, kClipChainRed}, {52, 45, kClipChainRed}, {52, 25, kClipChainBlue}, {65, 45, frame.upperRight}};
        for (const ClipChainProbe& probe : probes) {
            const QColor actual = clipChainAt(image, probe.x, probe.yUp);
            EXPECT_TRUE(vdtest::closeColour(actual, probe.colour, 3))
                << "at " << probe.x << "," << probe.yUp << " got " << actual.name(QColor::HexArgb).toStdString();
        }
    }
}

TEST(FilterManagerClipChain, OnlyTheBackgroundOrNoPicture)
{
    VD_REQUIRE_METAL_DEVICE();
    const QVSourcePtr source = clipChainSource();
    clipChainLook(source).backgroundFilter()->setColor(QColor(40, 80, 120));
    QVFilterManager manager;
    for (const bool onlyBackground : {true, false}) {
        const QImage image =
            clipChainRender(manager, source, onlyBackground ? QVFilterManager::Content(clipChainQuarters())
                                                            : QVFilterManager::Content(),
                            onlyBackground);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(vdtest::closeColour(clipChainAt(image, 45, 45), QColor(40, 80, 120), 3)) << onlyBackground;
    }
}

TEST(FilterManagerClipChain, NothingWithoutASourceOrFromItsEndOn)
{
    QVFilterManager manager;
    int calls = 0;
    const auto lastFilter = [&](const QVMetalImageOutputPtr&) { ++calls; };
    const auto complete = [&] { ++calls; };
    manager.filterWithSource(nullptr, clipChainQuarters(), kClipChainContainer, {1, 1}, 3.0f, false, lastFilter,
                             complete);
    // The clip ends at 7 s of the project.
    manager.filterWithSource(clipChainSource(), clipChainQuarters(), kClipChainContainer, {1, 1}, 7.0f, false,
                             lastFilter, complete);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(manager.lastFilter(), nullptr);
}

TEST(FilterManagerClipChain, LastFilterBeforeReturningAndCompletionLater)
{
    VD_REQUIRE_METAL_DEVICE();
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        QVFilterManager manager;
        manager.setIsAsyncProcess(async);
        QVMetalImageOutputPtr handed;
        std::atomic<bool> completed = false;
        std::atomic<bool> completedOnCaller = false;
        const std::thread::id caller = std::this_thread::get_id();
        manager.filterWithSource(
            clipChainSource(), clipChainQuarters(), kClipChainContainer, {1, 1}, 3.0f, false,
            [&](const QVMetalImageOutputPtr& node) { handed = node; },
            [&] {
                completedOnCaller = std::this_thread::get_id() == caller;
                completed = true;
            });
        ASSERT_NE(handed, nullptr);
        EXPECT_EQ(handed, manager.lastFilter());
        if (!async) {
            EXPECT_TRUE(completed);
        }
        ASSERT_TRUE(vdtest::waitUntil([&] { return completed.load(); }));
        EXPECT_EQ(completedOnCaller.load(), !async);
        EXPECT_TRUE(vdtest::closeColour(clipChainAt(handed->image(), 45, 45), kClipChainRed, 3));
    }
}

TEST(FilterManagerClipChain, MatchesTheOpenGLChainOfTheClip)
{
    VD_REQUIRE_METAL_DEVICE();
    REQUIRE_OPENGL();
    // Turned, half opaque, mirrored, over a blurred copy of itself.
    const QVSourcePtr source = clipChainSource();
    source->setScalePoint({1.4, 1.2});
    source->parameter()->setRotate(30);
    source->parameter()->setOpacity(0.7f);
    clipChainLook(source).setIsHorizontalMirror(true);
    clipChainLook(source).backgroundFilter()->setBlurRadius(2);
    QVFilterManager manager;
    const QImage compute = clipChainRender(manager, source);

    // The OpenGL path's chain of the same clip: the clip chain behind its
    // picture, then the clip filter set up from the clip at that time.
    QImage openGL;
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        GPUFilterManager chain;
        chain.renderImage(clipChainQuarters(), 0, source, [&](const GPUFilterManager::Filter& last) {
            auto filter = std::make_shared<VitrelRenderPictureFilter>(0);
            filter->forceProcessingAtSize(kClipChainContainer.toSize());
            filter->setCoordSize(kClipChainContainer);
            ClipPictureSettings::atTime(source, {1, 1}, kClipChainContainer, 1).applyTo(*filter);
            last->addTarget(filter);
            filter->useNextFrameForImageCapture();
            chain.firstpicture()->processImage();
            openGL = filter->imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888);
        });
    });
    EXPECT_LT(vdtest::meanRgbaDifference(compute, openGL), 2.0);
}

TEST(FilterManagerClipChain, PreviewTurnsAFrameUprightAtItsSize)
{
    VD_REQUIRE_METAL_DEVICE();
    const std::shared_ptr<QVFrame> still = redAndBlueStill();
    // A 4 x 2 frame of YUV planes, one grey.
    auto planes = std::make_shared<QVYUVFrame>();
    planes->setWidth(4);
    planes->setHeight(2);
    planes->setLuma(QByteArray(8, char(180)));
    planes->setChromaB(QByteArray(2, char(128)));
    planes->setChromaR(QByteArray(2, char(128)));

    QVFilterManager manager;
    manager.renderPreviewRenderWithContent(planes, {8, 4});
    QImage image = manager.lastFilter()->image();
    ASSERT_EQ(image.size(), QSize(8, 4));
    const QColor grey = image.pixelColor(4, 2);
    EXPECT_NEAR(grey.red(), grey.blue(), 3);
    EXPECT_GT(grey.red(), 150);

    manager.renderPreviewRenderWithContent(still, {40, 20});
    image = manager.lastFilter()->image();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(5, 10), kClipChainRed, 3));
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(35, 10), kClipChainBlue, 3));

    // Recorded turned a quarter, it stands 20 x 40 upright and fills that
    // size: no bars at its sides.
    still->setOrientation(3);
    manager.renderPreviewRenderWithContent(still, {20, 40});
    image = manager.lastFilter()->image();
    ASSERT_EQ(image.size(), QSize(20, 40));
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(1, 5), image.pixelColor(10, 5), 3));
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(1, 35), image.pixelColor(10, 35), 3));
    EXPECT_FALSE(vdtest::closeColour(image.pixelColor(10, 5), image.pixelColor(10, 35), 30));

    // Nothing for no frame or no size: the last picture stays.
    const QVMetalImageOutputPtr last = manager.lastFilter();
    manager.renderPreviewRenderWithContent(nullptr, {40, 20});
    manager.renderPreviewRenderWithContent(still, {0, 0});
    EXPECT_EQ(manager.lastFilter(), last);
}

TEST(FilterManagerClipChain, PreviewViewShowsAPictureOfItsOwnSizeWithoutAPass)
{
    VD_REQUIRE_METAL_DEVICE();
    const std::shared_ptr<QVFrame> still = redAndBlueStill();
    QVMetalImageView view(QRect(0, 0, 40, 20));
    ASSERT_NE(view.target(), nullptr);
    view.show();
    QVFilterManager manager(&view);

    // At its own size the view is handed the uploaded picture itself.
    manager.renderPreviewRenderWithContent(still, {40, 20});
    ASSERT_NE(std::dynamic_pointer_cast<QVMetalImageInput>(manager.lastFilter()), nullptr);
    ASSERT_TRUE(vdtest::waitUntil(
        [&] { return view.target()->shownTexture() == manager.lastFilter()->outputTexture(); }));
    const QImage shot = view.grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(5, 10), kClipChainRed, 3));
    EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(35, 10), kClipChainBlue, 3));

    // At another size a pass stretches it first.
    manager.renderPreviewRenderWithContent(still, {80, 40});
    EXPECT_EQ(std::dynamic_pointer_cast<QVMetalImageInput>(manager.lastFilter()), nullptr);
    ASSERT_TRUE(vdtest::waitUntil([&] {
        const platform::metal::TexturePtr shown = view.target()->shownTexture();
        return shown && shown == manager.lastFilter()->outputTexture();
    }));
    EXPECT_EQ(view.target()->shownTexture()->width(), 80u);
}

TEST(FilterManagerClipChain, PictureSettingsFromTheClipAtItsTime)
{
    const QVSourcePtr source = clipChainSource();
    auto turn = [](double time, double degrees) {
        auto point = std::make_shared<QVKeyFramesPoint>();
        point->setTime(time);
        point->setValue(degrees);
        return point;
    };
    // A quarter turn anticlockwise at 1 s into the clip.
    source->parameter()->keyFramesParameter()->setRotateArray({turn(0, 0), turn(2, 180)});
    source->parameter()->setOpacity(0.25f);
    clipChainLook(source).setIsVerticalMirror(true);
    clipChainLook(source).backgroundFilter()->setColor(QColor(1, 2, 3));
    clipChainLook(source).backgroundFilter()->setBlurRadius(4);
    const ClipPictureSettings settings = ClipPictureSettings::atTime(source, {0.5, 0.5}, {50, 30}, 1);
    EXPECT_NEAR(settings.rotate, -std::numbers::pi / 2, 1e-9);
    EXPECT_FLOAT_EQ(settings.opacity, 0.25f);
    EXPECT_FALSE(settings.isHorizontalMirror);
    EXPECT_TRUE(settings.isVerticalMirror);
    EXPECT_EQ(settings.bgColor, QColor(1, 2, 3));
    EXPECT_FLOAT_EQ(settings.blurRadius, 4);
    // Half way along its position key frames, at half scale in a container
    // of half the size: the same parts as at full size.
    EXPECT_NEAR(settings.centerAspect.x(), 0.4, 1e-9);
    EXPECT_NEAR(settings.centerAspect.y(), 20.0 / 60.0, 1e-9);
    EXPECT_NEAR(settings.scaleAspect.width(), 0.3, 1e-9);

    const ClipPictureSettings none = ClipPictureSettings::atTime(nullptr, {1, 1}, {50, 30}, 1);
    EXPECT_EQ(none.scaleAspect, QSizeF(0, 0));
    EXPECT_FLOAT_EQ(none.opacity, 1);
}

TEST(FilterManagerClipChain, TransitionPicturesMatchTheOpenGLClipFilter)
{
    VD_REQUIRE_METAL_DEVICE();
    REQUIRE_OPENGL();
    // One type of each family of shader: a tone, the crossing fade, a shape,
    // a wipe, the masked fade.
    const QSize size = kClipChainContainer.toSize();
    for (const int type : {1, 3, 10, 34, 47}) {
        SCOPED_TRACE(type);
        const auto compute = QVMetalImageOutput::make<QVMetalImageRenderPictureFilter>(type);
        ASSERT_NE(compute, nullptr);
        compute->setCoordSize(kClipChainContainer);
        compute->setAspect(0.5f);
        auto input = QVMetalImageInput::initWithImage(clipChainQuarters());
        ASSERT_NE(input, nullptr);
        input->addTarget(compute);
        std::atomic<bool> done = false;
        input->processImageWithHander([&](QVMetalImageOutput&) { done = true; });
        ASSERT_TRUE(vdtest::waitUntil([&] { return done.load(); }));

        auto filter = std::make_shared<VitrelRenderPictureFilter>(type);
        filter->forceProcessingAtSize(size);
        filter->setCoordSize(kClipChainContainer);
        filter->setAspect(0.5f);
        platform::gl::VitrelPicture picture(clipChainQuarters());
        picture.addTarget(filter);
        filter->useNextFrameForImageCapture();
        ASSERT_TRUE(picture.processImage());
        EXPECT_LT(vdtest::meanRgbaDifference(compute->image().convertToFormat(QImage::Format_RGBA8888),
                                          filter->imageFromCurrentFramebuffer().convertToFormat(
                                              QImage::Format_RGBA8888)),
                  2.0);
    }
}

TEST(FilterManagerClipChain, DrawsItsOwnTransitionInsideItsWindow)
{
    VD_REQUIRE_METAL_DEVICE();
    // A fade from white over the clip's first 2 s: the clip starts at 2 s of
    // the project, so project time 3 lies half way.
    const QVSourcePtr source = clipChainSource();
    auto fade = std::make_shared<QVTransition>();
    fade->setTransitionType(1);
    fade->setDuration(2);
    source->setHeadTransition(fade);
    QVFilterManager manager;
    const QImage fading = clipChainRender(manager, source);
    source->setHeadTransition(nullptr);
    const QImage plain = clipChainRender(manager, source);
    EXPECT_TRUE(vdtest::closeColour(clipChainAt(plain, 45, 45), kClipChainRed, 3));
    EXPECT_GT(vdtest::meanRgbaDifference(fading, plain), 10);
}
