#include "engine/decode/AVFrameData.h"
#include "engine/decode/QVAVFrameConvert.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/model/QVBackgroundFilter.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoSource.h"
#include "engine/metal/QVMetalShared.h"
#include "engine/export/QVExportFilter.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/RenderCallBackObject.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelPicture.h"

#include "support/Images.h"
#include "support/OpenGLTests.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace engine;

namespace {

// Export 200 x 120 of a 100 x 60 project: two output pixels a project pixel.
const QSizeF kExportFilterOutput(200, 120);
const QSizeF kExportFilterScale(2, 2);

// A clip at 10, 10 (y up), 40 x 20 project pixels: 20 to 100 across and 20
// to 60 up in the output.
void placeExportFilterClip(QVSource& clip, const std::shared_ptr<QVProject>& project)
{
    clip.setProject(project);
    clip.setTrackIndex(0);
    clip.setStartTime(0);
    clip.setDuration(4);
    clip.setBaseFrame({10, 10, 40, 20});
    clip.setScalePoint({1, 1});
}

// A decoded frame as the decoders hand pixel buffers over.
QVFramePtr exportFilterFrame(const QImage& image)
{
    auto frame = std::make_shared<QVPixelBufferFrame>();
    frame->setPixelBuffer(platform::media::PixelBuffer::fromImage(image.convertToFormat(QImage::Format_ARGB32)));
    frame->setWidth(float(image.width()));
    frame->setHeight(float(image.height()));
    return frame;
}

// The same as three YUV 4:2:0 planes, as the file decoders hand frames over.
QVFramePtr exportFilterPlanesFrame(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    AVFrameData record = yuvFrameFromRGBA(rgba.constBits(), rgba.width(), rgba.height());
    QVFramePtr frame = QVAVFrameConvert::yuvFrameFromData(record);
    releaseFrame(record);
    return frame;
}

// Draws the record: its inputs pushed through, its last output captured.
QImage exportFilterDrawn(const std::shared_ptr<RenderCallBackObject>& record)
{
    QImage image;
    if (!record)
        return image;
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        const auto* last = std::get_if<RenderCallBackObject::VitrelOutputPtr>(&record->lastOutput());
        if (!last || !*last)
            return;
        (*last)->useNextFrameForImageCapture();
        for (const auto& input : record->inputs()) {
            if (const auto picture = std::dynamic_pointer_cast<platform::gl::VitrelPicture>(input))
                picture->processImage();
            else if (const auto movie = std::dynamic_pointer_cast<QVVitrelMovie>(input))
                movie->process();
        }
        image = (*last)->imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888);
    });
    return image;
}

// Pixel (x, y) with y counted upward from the bottom row.
// A 40 x 40 picture of four coloured quarters: red, green (top), blue,
// white (bottom).
QImage exportFilterQuarters()
{
    QImage quarters(40, 40, QImage::Format_RGBA8888);
    {
        QPainter painter(&quarters);
        painter.fillRect(0, 0, 20, 20, Qt::red);
        painter.fillRect(20, 0, 20, 20, Qt::green);
        painter.fillRect(0, 20, 20, 20, Qt::blue);
        painter.fillRect(20, 20, 20, 20, Qt::white);
    }
    return quarters;
}

QColor exportFilterAt(const QImage& image, int x, int yUp)
{
    return image.pixelColor(x, image.height() - 1 - yUp);
}

testing::AssertionResult exportFilterColourAt(const QImage& image, int x, int yUp, const QColor& expected)
{
    if (image.size() != kExportFilterOutput.toSize())
        return testing::AssertionFailure() << "picture of " << image.width() << "x" << image.height();
    const QColor actual = exportFilterAt(image, x, yUp);
    if (vdtest::closeColour(actual, expected, 3))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at " << x << "," << yUp << " " << actual.name(QColor::HexArgb).toStdString()
                                       << " instead of " << expected.name(QColor::HexArgb).toStdString();
}

} // namespace

TEST(ExportMergeClipFilter, PlacesStillAndMovieClipsInTheExportSize)
{
    REQUIRE_OPENGL();
    const auto project = QVProject::create();
    project->addTrack();
    const QImage red = vdtest::filledImage(QColor(255, 0, 0), {32, 24});

    auto still = QVImageSource::create();
    still->setImage(red);
    placeExportFilterClip(*still, project);
    auto movie = std::make_shared<QVVideoSource>();
    placeExportFilterClip(*movie, project);
    const auto frame = exportFilterFrame(red);

    QVExportFilter chain(kExportFilterOutput);
    const QImage pictures[] = {
        exportFilterDrawn(chain.filterImage(red, still, kExportFilterScale, 1)),
        exportFilterDrawn(chain.movieImageWithFrame(frame, movie, kExportFilterScale, 1)),
        exportFilterDrawn(chain.movieImageWithFrame(exportFilterPlanesFrame(red), movie, kExportFilterScale, 1))};
    for (const QImage& picture : pictures) {
        EXPECT_TRUE(exportFilterColourAt(picture, 60, 40, QColor(255, 0, 0)));
        EXPECT_TRUE(exportFilterColourAt(picture, 22, 22, QColor(255, 0, 0)));
        EXPECT_TRUE(exportFilterColourAt(picture, 97, 57, QColor(255, 0, 0)));
        EXPECT_TRUE(exportFilterColourAt(picture, 10, 40, QColor(0, 0, 0, 0)));
        EXPECT_TRUE(exportFilterColourAt(picture, 110, 40, QColor(0, 0, 0, 0)));
        EXPECT_TRUE(exportFilterColourAt(picture, 60, 80, QColor(0, 0, 0, 0)));
    }

    // A later frame takes the chain over: the new record draws the new frame.
    const auto blueFrame = exportFilterFrame(vdtest::filledImage(QColor(0, 0, 255), {32, 24}));
    EXPECT_TRUE(exportFilterColourAt(exportFilterDrawn(chain.movieImageWithFrame(blueFrame, movie, kExportFilterScale, 2)),
                                     60, 40, QColor(0, 0, 255)));
}

TEST(ExportMergeClipFilter, BlankPictureTakesTheClipsBackgroundColour)
{
    REQUIRE_OPENGL();
    auto clip = std::make_shared<QVVideoSource>();
    auto render = clip->parameter()->renderParameter();
    if (!render) {
        render = std::make_shared<QVRenderParameter>();
        clip->parameter()->setRenderParameter(render);
    }
    auto background = std::make_shared<QVBackgroundFilter>();
    background->setColor(QColor(0, 200, 0));
    render->setBackgroundFilter(background);

    const QImage coloured = exportFilterDrawn(QVExportFilter::blankImageWithSource(clip, kExportFilterOutput));
    EXPECT_TRUE(exportFilterColourAt(coloured, 0, 0, QColor(0, 200, 0)));
    EXPECT_TRUE(exportFilterColourAt(coloured, 199, 119, QColor(0, 200, 0)));
    // No source (an empty track): nothing is hidden beneath it.
    const QImage empty = exportFilterDrawn(QVExportFilter::blankImageWithSource(nullptr, kExportFilterOutput));
    EXPECT_TRUE(exportFilterColourAt(empty, 100, 60, QColor(0, 0, 0, 0)));
    // A chain asked for a missing frame answers with the same blank picture.
    QVExportFilter chain(kExportFilterOutput);
    EXPECT_TRUE(exportFilterColourAt(exportFilterDrawn(chain.movieImageWithFrame(nullptr, clip, kExportFilterScale, 0)),
                                     100, 60, QColor(0, 200, 0)));
}

TEST(ExportMergeClipFilter, TransitionProgressChangesThePicture)
{
    REQUIRE_OPENGL();
    const auto project = QVProject::create();
    project->addTrack();
    // A picture with detail, so that any transition shows in it.
    const QImage quarters = exportFilterQuarters();
    auto still = QVImageSource::create();
    still->setImage(quarters);
    placeExportFilterClip(*still, project);
    still->setBaseFrame({0, 0, 100, 60});

    QVExportFilter chain(kExportFilterOutput);
    const QImage plain = exportFilterDrawn(chain.filterImage(quarters, still, kExportFilterScale, 1));
    chain.setTransitionType(1);
    chain.setAspect(0.25f);
    const QImage early = exportFilterDrawn(chain.filterImage(quarters, still, kExportFilterScale, 1));
    chain.setAspect(0.75f);
    const QImage late = exportFilterDrawn(chain.filterImage(quarters, still, kExportFilterScale, 1));
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(early.size(), plain.size());
    ASSERT_EQ(late.size(), plain.size());
    EXPECT_NE(early, plain);
    EXPECT_NE(late, early);
}

TEST(ExportMergeClipFilter, PixelBufferHoldsTheImageAsBGRA)
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(4, 2, QColor(200, 100, 50));
    const auto buffer = QVExportFilter::pixelBufferFromCGImage(image);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->pixelFormat(), platform::media::PixelFormat::BGRA32);
    ASSERT_EQ(buffer->size(), QSize(5, 3));
    platform::media::PixelBufferLock lock(buffer, platform::media::PixelBuffer::ReadOnly);
    const std::uint8_t* first = buffer->baseAddress();
    EXPECT_EQ((std::array<int, 4>{first[0], first[1], first[2], first[3]}), (std::array<int, 4>{30, 20, 10, 255}));
    const std::uint8_t* last = buffer->baseAddress() + 2 * buffer->bytesPerRow() + 4 * 4;
    EXPECT_EQ((std::array<int, 4>{last[0], last[1], last[2], last[3]}), (std::array<int, 4>{50, 100, 200, 255}));
    EXPECT_FALSE(QVExportFilter::pixelBufferFromCGImage(QImage()));
}

TEST(ExportMergeClipFilter, DrawsAClipAsTheComputePathDoes)
{
    REQUIRE_OPENGL();
    if (!QVMetalShared::sharedDevice())
        GTEST_SKIP() << "no compute device";
    const auto project = QVProject::create();
    project->addTrack();
    const QImage quarters = exportFilterQuarters();
    auto still = QVImageSource::create();
    still->setImage(quarters);
    placeExportFilterClip(*still, project);
    auto render = still->parameter()->renderParameter();
    if (!render) {
        render = std::make_shared<QVRenderParameter>();
        still->parameter()->setRenderParameter(render);
    }
    render->setIsHorizontalMirror(true);

    QVExportFilter chain(kExportFilterOutput);
    const QImage openGL = exportFilterDrawn(chain.filterImage(quarters, still, kExportFilterScale, 1));
    QVFilterManager manager;
    manager.setProject(project);
    manager.filterWithSource(still, QVFilterManager::Content(quarters), kExportFilterOutput, kExportFilterScale, 1, false, {}, {});
    ASSERT_TRUE(manager.lastFilter());
    const QImage compute = manager.lastFilter()->image().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(compute.size(), openGL.size());

    // Mirrored: green in the top left of the placed clip.
    EXPECT_TRUE(exportFilterColourAt(openGL, 40, 50, QColor(0, 255, 0)));
    // The same colour at each probe, inside each quarter and outside.
    for (const QPoint p : {QPoint(40, 30), QPoint(80, 30), QPoint(40, 50), QPoint(80, 50), QPoint(10, 10),
                           QPoint(150, 100)}) {
        const QColor expected = exportFilterAt(compute, p.x(), p.y());
        EXPECT_TRUE(exportFilterColourAt(openGL, p.x(), p.y(), expected)) << "compute " << expected.name().toStdString();
    }
}
