#include "engine/metal/MetalStillImageFilter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/VitrelFilterTypes.h"
#include "engine/render/VitrelStillImageFilter.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"

#include "support/Images.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"
#include "support/VitrelDrawing.h"
#include "tests/engine/metal/MetalTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace engine;
using platform::gl::VitrelContext;
using vdtest::metal::imagesClose;
using vdtest::metal::makeFilledImage;
using vdtest::metal::makeTestImage;

namespace {

// A look put on the image by a fresh manager without view or source, on the
// processing queue, as the still-image filters do it.
QImage lookOnImage(const QImage& image, int filterType, int mosaicType = GPUFilterManager::kNoMosaicType)
{
    QImage result;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        GPUFilterManager manager;
        result = manager.setupWithImage(image, filterType, mosaicType, nullptr, nullptr);
        EXPECT_FALSE(manager.firstpicture()) << "the off-screen look lets its picture go";
    });
    return result;
}

int greyOf(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

} // namespace

TEST(GPUFilterManagerStill, LookZeroWithoutSourcePassesTheImageThrough)
{
    REQUIRE_OPENGL();
    const QImage image = makeTestImage(23, 17);
    EXPECT_TRUE(imagesClose(lookOnImage(image, 0), image, 1));
    EXPECT_TRUE(imagesClose(lookOnImage(image, 28, 7), image, 1)) << "mosaic type 7 selects no mosaic";
    EXPECT_TRUE(imagesClose(lookOnImage(image, 36), image, 1)) << "the glitch is no still look";
    EXPECT_TRUE(lookOnImage(QImage(), 3).isNull());
}

TEST(GPUFilterManagerStill, BlackAndWhiteLookGreysBrightensAndSoftens)
{
    REQUIRE_OPENGL();
    const QImage drawn = lookOnImage(makeFilledImage(8, 8, qRgb(200, 40, 90)), 3);
    ASSERT_FALSE(drawn.isNull());
    const QRgb pixel = drawn.pixel(4, 4);
    // l = 0.3 r + 0.59 g + 0.11 b, plus 50/255, then contrast 250/255 about
    // middle grey.
    const double luminance = (0.3 * 200 + 0.59 * 40 + 0.11 * 90) / 255.0;
    const double expected = ((luminance + 50 / 255.0) - 0.5) * (250 / 255.0) + 0.5;
    EXPECT_NEAR(qRed(pixel), expected * 255, 2);
    EXPECT_NEAR(qGreen(pixel), expected * 255, 2);
    EXPECT_NEAR(qBlue(pixel), expected * 255, 2);
}

TEST(GPUFilterManagerStill, MosaicLookCoversTheWholePictureInTheChosenStyle)
{
    REQUIRE_OPENGL();
    const QImage image = makeTestImage(64, 48);
    const QImage drawn = lookOnImage(image, 28, 2);

    auto hexagons = std::static_pointer_cast<platform::gl::VitrelFilter>(newVitrelMosaicFilter(2));
    ASSERT_TRUE(hexagons);
    setVitrelMosaicArea(*hexagons, 18, 0, 0, 1, 1);
    const QImage expected = vdtest::drawnThrough(hexagons, image);
    EXPECT_TRUE(imagesClose(drawn, expected, 1));
    EXPECT_FALSE(imagesClose(drawn, image, 12)) << "the picture is cut into cells";
    // Far corners lie in cells of their own: the mosaic is not confined to
    // the filter's starting region.
    EXPECT_FALSE(imagesClose(drawn.copy(0, 0, 16, 16), image.copy(0, 0, 16, 16), 12));
    EXPECT_FALSE(imagesClose(drawn.copy(48, 32, 16, 16), image.copy(48, 32, 16, 16), 12));
}

TEST(GPUFilterManagerStill, SandLookDarkensTheCorners)
{
    REQUIRE_OPENGL();
    const QImage drawn = lookOnImage(makeFilledImage(96, 64, qRgb(160, 160, 160)), 6);
    ASSERT_EQ(drawn.size(), QSize(96, 64));
    const int centre = greyOf(drawn.pixel(48, 32));
    for (const QPoint corner : {QPoint(1, 1), QPoint(94, 1), QPoint(1, 62), QPoint(94, 62)}) {
        SCOPED_TRACE(corner.x() * 1000 + corner.y());
        EXPECT_LT(greyOf(drawn.pixel(corner)), centre - 30);
    }
}

TEST(GPUFilterManagerStill, IdentityLookupReturnsTheImage)
{
    REQUIRE_OPENGL();
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("identity.png"));
    ASSERT_TRUE(vdtest::identityLookupTable().save(path));
    const QImage image = makeTestImage(31, 19);
    QImage drawn;
    QImage emptyPath;
    QImage missingFile;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        GPUFilterManager manager;
        drawn = manager.setupWithImage(image, 46, path);
        emptyPath = manager.setupWithImage(image, 46, QString());
        missingFile = manager.setupWithImage(image, 46, path + QStringLiteral(".gone"));
    });
    EXPECT_TRUE(imagesClose(drawn, image, 2));
    EXPECT_TRUE(emptyPath.isNull());
    EXPECT_TRUE(missingFile.isNull());
}

TEST(GPUFilterManagerStill, ClipStillCarriesTheClipsAdjustments)
{
    REQUIRE_OPENGL();
    const QVSourcePtr source = QVSource::create();
    source->parameter()->renderParameter()->setBrightness(20);
    const QImage image = makeFilledImage(8, 8, qRgb(100, 60, 20));
    QImage drawn;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        GPUFilterManager manager;
        drawn = manager.setupWithImage(image, 0, source);
        EXPECT_EQ(manager.image(), drawn);
        EXPECT_TRUE(manager.setupWithImage(QImage(), 0, source).isNull());
    });
    ASSERT_FALSE(drawn.isNull());
    // Brightness 20 adds 0.14; the default highlight and colour temperature
    // change nothing.
    EXPECT_TRUE(vdtest::closeColour(drawn.pixelColor(4, 4), QColor(136, 96, 56), 2))
        << drawn.pixelColor(4, 4).name().toStdString();
}

TEST(GPUFilterManagerStill, RenderImageHandsOverTheLastFilterBeforeDrawing)
{
    REQUIRE_OPENGL();
    const QImage image = makeFilledImage(8, 8, qRgb(10, 200, 30));
    int calls = 0;
    GPUFilterManager::Filter handed;
    bool drawnBeforeHandler = true;
    QImage drawnLater;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        GPUFilterManager manager;
        manager.renderImage(QImage(), 0, nullptr, [&](const GPUFilterManager::Filter&) { ++calls; });
        manager.renderImage(image, 0, nullptr, [&](const GPUFilterManager::Filter& last) {
            ++calls;
            handed = last;
            drawnBeforeHandler = last->framebufferForOutput() != nullptr;
        });
        EXPECT_EQ(handed, manager.lastFilter());
        ASSERT_TRUE(manager.firstpicture());
        handed->useNextFrameForImageCapture();
        manager.firstpicture()->processImage();
        drawnLater = handed->imageFromCurrentFramebuffer();
    });
    EXPECT_EQ(calls, 1) << "once, and not without an image";
    EXPECT_FALSE(drawnBeforeHandler);
    EXPECT_TRUE(imagesClose(drawnLater, image, 1)) << "the owner draws the picture when it is ready";
}

TEST(GPUFilterManagerStill, TurnedFrameComesOutUpright)
{
    REQUIRE_OPENGL();
    const QImage image = makeTestImage(12, 7);
    auto frame = std::make_shared<QVFrame>();
    frame->setOrientation(3);
    frame->setWidth(12);
    frame->setHeight(7);
    QImage drawn;
    VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        GPUFilterManager manager;
        auto rotate = std::dynamic_pointer_cast<platform::gl::VitrelFilter>(
            manager.roateFilterWithFrameData(frame, nullptr));
        ASSERT_TRUE(rotate);
        drawn = vdtest::drawnThrough(rotate, image);
    });
    EXPECT_TRUE(imagesClose(drawn, QVVideoGeneral::rotateImage(image, 3, true), 2));
}

// The still-image filters of both paths, reached through the engine-wide
// entry, answer every call exactly once.
TEST(GPUFilterManagerStill, FilterImageCallsBackOncePerPath)
{
    REQUIRE_OPENGL();
    QVVideoGeneral::setStillImageFilterFactory(QVVideoGeneral::PreviewViewKind::OpenGL,
                                               [] { return std::make_unique<VitrelStillImageFilter>(); });
    QVVideoGeneral::setStillImageFilterFactory(QVVideoGeneral::PreviewViewKind::Metal,
                                               [] { return std::make_unique<MetalStillImageFilter>(); });
    const QImage image = makeFilledImage(8, 8, qRgb(200, 40, 90));
    for (const bool openGL : {true, false}) {
        SCOPED_TRACE(openGL ? "OpenGL" : "compute");
        QVVideoGeneral::defaultGeneral().setIsUseOpenGL(openGL);
        if (!openGL && !QVVideoGeneral::isSupportMetal())
            continue;
        std::atomic<int> calls = 0;
        QImage result;
        QVVideoGeneral::filterImage(image, 3, [&](const QImage& filtered) {
            result = filtered;
            ++calls;
        });
        EXPECT_TRUE(vdtest::waitUntil([&] { return calls > 0; }, 20000));
        vdtest::spin(100);
        EXPECT_EQ(calls, 1);
        ASSERT_FALSE(result.isNull());
        const QRgb pixel = result.pixel(4, 4);
        EXPECT_NEAR(qRed(pixel), qGreen(pixel), 2) << "grey";
        EXPECT_NEAR(qGreen(pixel), qBlue(pixel), 2) << "grey";
    }
    QVVideoGeneral::defaultGeneral().setIsUseOpenGL(false);
    QVVideoGeneral::setStillImageFilterFactory(QVVideoGeneral::PreviewViewKind::OpenGL, nullptr);
    QVVideoGeneral::setStillImageFilterFactory(QVVideoGeneral::PreviewViewKind::Metal, nullptr);
}
