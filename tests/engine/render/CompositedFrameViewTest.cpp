#include "engine/gl/PVVitrelPicture.h"
#include "engine/gl/PVVitrelView.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVTrackRender.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelFilter.h"

#include "support/Images.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <gtest/gtest.h>

#include <memory>

using engine::PVVitrelPicture;
using engine::PVVitrelView;
using engine::QVTrackRender;
using platform::gl::VitrelFilter;

namespace {

constexpr QSize kFrameSize(64, 48);
const QRect kOpaqueSquare(8, 8, 16, 16);
const QRect kHalfSquare(40, 28, 16, 16);

// The lower track: two opaque bands, so that a flipped picture shows.
QImage lowerPicture()
{
    QImage picture(kFrameSize, QImage::Format_RGBA8888);
    picture.fill(QColor(30, 90, 200));
    for (int y = kFrameSize.height() / 2; y < kFrameSize.height(); ++y) {
        for (int x = 0; x < kFrameSize.width(); ++x)
            picture.setPixelColor(x, y, QColor(220, 140, 20));
    }
    return picture;
}

// The upper track: transparent but for an opaque green square and a white
// square at half alpha, its colour premultiplied as the merge takes it.
QImage upperPicture()
{
    QImage picture(kFrameSize, QImage::Format_RGBA8888);
    picture.fill(Qt::transparent);
    for (int y = 0; y < kFrameSize.height(); ++y) {
        for (int x = 0; x < kFrameSize.width(); ++x) {
            if (kOpaqueSquare.contains(x, y))
                picture.setPixelColor(x, y, QColor(0, 200, 0));
            else if (kHalfSquare.contains(x, y))
                picture.setPixelColor(x, y, QColor(128, 128, 128, 128));
        }
    }
    return picture;
}

class CompositedFrameView : public ::testing::Test
{
protected:
    void SetUp() override { engine::QVVideoGeneral::defaultGeneral().setIsUseOpenGL(true); }
    void TearDown() override { engine::QVVideoGeneral::defaultGeneral().setIsUseOpenGL(false); }
};

TEST_F(CompositedFrameView, ShowsWhatTheFrameReadsBack)
{
    REQUIRE_OPENGL();
    PVVitrelView view;
    view.resize(kFrameSize);
    view.setBackgroundColor(Qt::black);
    vdtest::moveClearOfPointer(&view);
    ASSERT_TRUE(vdtest::showPassive(&view));

    // Each track's chain is a still picture and a filter, in the view's context.
    auto lower = std::make_shared<PVVitrelPicture>(lowerPicture(), view.openGLContext());
    auto upper = std::make_shared<PVVitrelPicture>(upperPicture(), view.openGLContext());
    auto lowerEnd = std::make_shared<VitrelFilter>();
    auto upperEnd = std::make_shared<VitrelFilter>();
    lower->addTarget(lowerEnd);
    upper->addTarget(upperEnd);
    // The frame goes into a filter that feeds the view, whose picture is read back.
    auto target = std::make_shared<VitrelFilter>();
    target->addTarget(view.target());

    auto project = engine::QVProject::create();
    project->setFps(25);
    for (int track = 0; track < 2; ++track)
        project->addTrack();
    QVTrackRender compositor(project);
    compositor.setOpenGLContext(view.openGLContext());
    compositor.processTracksWithOutputs({{1, upperEnd}, {0, lowerEnd}}, QSizeF(kFrameSize), 0.0f,
                                        platform::gl::VitrelInputPtr(target));
    target->useNextFrameForImageCapture();
    ASSERT_TRUE(lower->processImage());
    ASSERT_TRUE(upper->processImage());
    const QImage readBack = target->imageFromCurrentFramebuffer();
    ASSERT_EQ(readBack.size(), kFrameSize);

    // The upper track lies over the lower one, upright.
    EXPECT_TRUE(vdtest::closeColour(readBack.pixelColor(kOpaqueSquare.center()), QColor(0, 200, 0), 2));
    EXPECT_TRUE(vdtest::closeColour(readBack.pixelColor(kHalfSquare.center()), QColor(238, 198, 138), 2))
        << "half of the white over the lower band";
    EXPECT_TRUE(vdtest::closeColour(readBack.pixelColor(60, 2), QColor(30, 90, 200), 2));
    EXPECT_TRUE(vdtest::closeColour(readBack.pixelColor(60, 45), QColor(220, 140, 20), 2));

    ASSERT_TRUE(vdtest::waitUntil([&] { return view.inputSize() == kFrameSize; }));
    const QImage shown = view.grab().toImage().scaled(kFrameSize).convertToFormat(QImage::Format_RGB32);
    EXPECT_LE(vdtest::largestChannelDifference(shown, readBack), 2);
}

} // namespace
