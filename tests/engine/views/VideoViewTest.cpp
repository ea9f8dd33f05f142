#include "engine/views/QVVideoView.h"

#include "engine/gl/PVVitrelPicture.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVTransition.h"
#include "engine/views/QVVideoPlayerItemView.h"
#include "engine/views/QVVideoPlayerView.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/OffscreenGLWidget.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/ui/LayerViewHost.h"

#include "ClipViewFixture.h"
#include "support/ForcedOpenGLPath.h"
#include "support/Images.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"


#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace engine;

TEST(VideoViewWaitingTest, MixesOnceEveryTrackThatShowsAClipHasDelivered)
{
    const auto record = [] { return std::make_shared<RenderCallBackObject>(); };
    const auto r0 = record();
    const auto r2 = record();
    const struct
    {
        const char* name;
        std::vector<VideoViewTrackState> tracks;
        VideoViewOutputDict delivered;
        std::optional<std::vector<std::int64_t>> mixed; // none: waits
    } cases[] = {
        {"track 1 empty: two entries", {{0, true}, {1, false}, {2, true}}, {{0, r0}, {2, r2}}, {{0, 2}}},
        {"a rendering track missing: waits", {{0, true}, {1, false}, {2, true}}, {{0, r0}}, std::nullopt},
        {"a silent track's gap does not delay", {{0, true}, {1, false}}, {{0, r0}}, {{0}}},
        {"a stand-in counts as delivered", {{0, false}, {2, true}}, {{0, r0}, {2, r2}}, {{0, 2}}},
        {"no tracks: nothing to mix", {}, {}, {std::vector<std::int64_t>{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outputs = videoViewOutputsToMix(c.tracks, c.delivered);
        ASSERT_EQ(outputs.has_value(), c.mixed.has_value());
        if (!outputs)
            continue;
        std::vector<std::int64_t> indices;
        for (const auto& output : *outputs)
            indices.push_back(output.trackIndex);
        EXPECT_EQ(indices, *c.mixed);
    }
}

TEST(VideoViewWaitingTest, AMixTakesEachShowingTracksLatestRecordBesideTheNewOnes)
{
    const auto record = [] { return std::make_shared<RenderCallBackObject>(); };
    const auto new0 = record();
    const auto old0 = record();
    const auto old1 = record();
    const auto new1 = record();
    const struct
    {
        const char* name;
        std::vector<VideoViewTrackState> tracks;
        VideoViewOutputDict delivered;
        VideoViewOutputDict latest;
        VideoViewOutputDict mixed;
    } cases[] = {
        {"a still track's picture stands beside a new frame",
         {{0, true}, {1, true}},
         {{0, new0}},
         {{0, old0}, {1, old1}},
         {{0, new0}, {1, old1}}},
        {"a new record replaces the latest", {{0, true}, {1, true}}, {{0, new0}, {1, new1}}, {{0, old0}, {1, old1}},
         {{0, new0}, {1, new1}}},
        {"a track that shows nothing now brings no old picture",
         {{0, true}, {1, false}},
         {{0, new0}},
         {{0, old0}, {1, old1}},
         {{0, new0}}},
        {"a track without a record yet stays missing", {{0, true}, {1, true}}, {{0, new0}}, {}, {{0, new0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(videoViewRecordsToMix(c.tracks, c.delivered, c.latest), c.mixed);
    }
}

namespace {

// A shown composition layer over a 640 x 360 project drawn at 320 x 180, on
// the path the parameter names (true: OpenGL).
struct VideoViewTest : ::testing::TestWithParam<bool>
{
    void SetUp() override
    {
        if (!platform::gl::GLThread::isAvailable())
            GTEST_SKIP() << "no OpenGL 4.3 here";
        if (GetParam())
            openGL.emplace();
        project = clipviewtest::makeClipViewProject();
        // Tracks are added by each test.
        ASSERT_TRUE(project->removeTracks(project->tracks()));
        view = std::make_unique<QVVideoView>(QRect(0, 0, 320, 180));
        view->show();
        ASSERT_TRUE(vdtest::waitUntil([this] { return view->isVisible(); }));
    }

    void TearDown() override
    {
        view.reset();
        QVProjectManager::defaultManager().setCurrentProject(nullptr);
    }

    // An empty track at the end of the project.
    void addTrack(bool visible = true) { project->addTrack()->setIsVisible(visible); }

    // The colour shown at (x, y), as parts of the width and height.
    QColor pixel(double x, double y)
    {
        auto* surface = qobject_cast<platform::gl::OffscreenGLWidget*>(view->outputView());
        const QImage picture = surface->grabFramebuffer();
        return picture.pixelColor(int(picture.width() * x), int(picture.height() * y));
    }

    // A track at the end of the project with a clip over 0-3 s that renders
    // nothing by itself: the test delivers its pictures.
    std::shared_ptr<QVSource> addSilentClipTrack()
    {
        addTrack();
        auto clip = std::make_shared<QVSource>();
        clip->setDuration(3);
        clip->setTrackIndex(project->tracks().size() - 1);
        EXPECT_TRUE(project->appendSource(clip));
        return clip;
    }

    // Delivers `picture` from the clip view of track view `index`, as that
    // view would: a chain of the path in use ending in an output.
    void deliver(qsizetype index, const QImage& picture)
    {
        auto record = std::make_shared<RenderCallBackObject>();
        if (GetParam()) {
            const auto context = platform::gl::VitrelContext::sharedImageProcessingContext()->context();
            auto source = std::make_shared<PVVitrelPicture>(picture, context);
            auto end = std::make_shared<platform::gl::VitrelFilter>();
            source->addTarget(end);
            record->setLastOutput(RenderCallBackObject::VitrelOutputPtr(end));
            record->setInputs({source});
        } else {
            record->setLastOutput(QVMetalImageOutputPtr(QVMetalImageInput::initWithImage(picture)));
        }
        QVVideoPlayerItemView* clipView = view->playViewArray()[index]->currentPlayerView();
        ASSERT_NE(clipView, nullptr);
        record->setClipView(clipView);
        clipView->renderHandler()(record);
    }

    // Blue on the left half, clear on the right.
    static QImage leftHalfBlue()
    {
        QImage half(64, 36, QImage::Format_ARGB32_Premultiplied);
        half.fill(Qt::transparent);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 32; ++x)
                half.setPixelColor(x, y, Qt::blue);
        return half;
    }

    bool showsSoon(const QColor& colour)
    {
        return vdtest::waitUntil([&] { return vdtest::closeColour(pixel(0.5, 0.5), colour, 8); });
    }

    std::optional<vdtest::ForcedOpenGLPath> openGL;
    QVProjectPtr project;
    std::unique_ptr<QVVideoView> view;
};

} // namespace

TEST_P(VideoViewTest, ProjectsWithoutPicturesShowBlack)
{
    addSilentClipTrack();
    view->setProject(project);
    deliver(0, vdtest::filledImage(Qt::red, QSize(64, 36)));
    ASSERT_TRUE(showsSoon(Qt::red));

    // No tracks: the picture is cleared.
    project = QVProject::create();
    ASSERT_TRUE(project->removeTracks(project->tracks()));
    view->setProject(project);
    EXPECT_TRUE(view->playViewArray().isEmpty());
    EXPECT_TRUE(showsSoon(Qt::black));

    // One track without clips: a stand-in is mixed, the picture stays black.
    addTrack();
    view->setProject(project);
    ASSERT_EQ(view->playViewArray().size(), 1);
    EXPECT_FALSE(view->playViewArray()[0]->isHadSourceRendering());
    EXPECT_TRUE(showsSoon(Qt::black));
}

TEST_P(VideoViewTest, MixWaitsForTheTracksThatShowClipsAndLaysLaterOnesOnTop)
{
    const auto lower = addSilentClipTrack();
    addTrack(false); // answers with an empty record: a stand-in is mixed
    const auto upper = addSilentClipTrack();
    view->setProject(project);
    ASSERT_EQ(view->playViewArray().size(), 3);
    EXPECT_FALSE(view->playViewArray()[1]->isHadSourceRendering());
    EXPECT_EQ(view->fetchSourceViewFromSource(lower)->source(), lower);
    EXPECT_EQ(view->fetchSourceViewFromSource(upper)->source(), upper);

    const QImage half = leftHalfBlue();

    deliver(0, vdtest::filledImage(Qt::red, QSize(64, 36)));
    // Track 2 shows a clip and has not delivered: nothing is mixed yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(vdtest::closeColour(pixel(0.75, 0.5), Qt::black, 8));
    deliver(2, half);
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return vdtest::closeColour(pixel(0.25, 0.5), Qt::blue, 8) &&
               vdtest::closeColour(pixel(0.75, 0.5), Qt::red, 8);
    }));

    // Past the clips every track is silent: stand-ins only, black.
    view->seekToTime(4, true);
    EXPECT_TRUE(showsSoon(Qt::black));
    EXPECT_EQ(view->fetchSourceViewFromSource(lower), nullptr);
}

TEST_P(VideoViewTest, ATracksDeliveryAloneIsMixedWithTheOtherTracksLatestPicture)
{
    addSilentClipTrack();
    addSilentClipTrack();
    view->setProject(project);
    ASSERT_EQ(view->playViewArray().size(), 2);
    const QImage half = leftHalfBlue();
    deliver(0, vdtest::filledImage(Qt::red, QSize(64, 36)));
    deliver(1, half);
    ASSERT_TRUE(vdtest::waitUntil([&] {
        return vdtest::closeColour(pixel(0.25, 0.5), Qt::blue, 8) &&
               vdtest::closeColour(pixel(0.75, 0.5), Qt::red, 8);
    }));

    // Only the lower track has a new picture: the upper one still stands.
    deliver(0, vdtest::filledImage(Qt::green, QSize(64, 36)));
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return vdtest::closeColour(pixel(0.25, 0.5), Qt::blue, 8) &&
               vdtest::closeColour(pixel(0.75, 0.5), Qt::green, 8);
    })) << "shown " << qPrintable(pixel(0.25, 0.5).name()) << " and " << qPrintable(pixel(0.75, 0.5).name());
}

TEST_P(VideoViewTest, PictureClipsOfTwoTracksAreComposited)
{
    addTrack();
    auto lower = clipviewtest::makePictureClip(project, Qt::red);
    EXPECT_TRUE(project->appendSource(lower));
    addTrack();
    // The upper clip covers the left half of the picture.
    auto upper = clipviewtest::makePictureClip(project, Qt::blue);
    upper->setBaseFrame(QRectF(0, 0, 320, 360));
    upper->setTrackIndex(1);
    EXPECT_TRUE(project->appendSource(upper));
    view->setProject(project);
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return vdtest::closeColour(pixel(0.25, 0.5), Qt::blue, 8) &&
               vdtest::closeColour(pixel(0.75, 0.5), Qt::red, 8);
    }));
}

TEST_P(VideoViewTest, CrossingOfTwoPicturesRunsThroughBoth)
{
    // The OpenGL path merges two slots; the compute path's clip chain merges
    // the clip with its neighbour's picture. Both must run through both.
    addTrack();
    auto first = clipviewtest::makePictureClip(project, Qt::red, 0);
    first->setDuration(5);
    auto second = clipviewtest::makePictureClip(project, Qt::blue, 5);
    second->setDuration(5);
    const auto half = [](QVTransition::LocationType location) {
        auto transition = std::make_shared<QVTransition>();
        transition->setTransitionType(3);
        transition->setDuration(1);
        transition->setSourceLocationType(location);
        return transition;
    };
    first->setTailTransition(half(QVTransition::TailOfShared));
    second->setHeadTransition(half(QVTransition::HeadOfShared));
    EXPECT_TRUE(project->appendSource(first));
    EXPECT_TRUE(project->appendSource(second));
    view->setProject(project);

    // (time, least red, least blue, most red, most blue), in 0-255.
    const struct
    {
        double time;
        int redMin, blueMin, redMax, blueMax;
    } cases[] = {
        {2.0, 240, 0, 255, 15},   // the first clip alone
        {4.5, 60, 30, 230, 200},  // both, the first more
        {5.5, 5, 120, 120, 255},  // both, the second more
        {7.0, 0, 240, 15, 255},   // the second clip alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        project->viewStateForViews().currentTime = float(c.time);
        view->seekToTime(c.time, true);
        EXPECT_TRUE(vdtest::waitUntil([&] {
            const QColor shown = pixel(0.5, 0.5);
            return shown.red() >= c.redMin && shown.red() <= c.redMax && shown.blue() >= c.blueMin &&
                   shown.blue() <= c.blueMax;
        })) << "shown " << qPrintable(pixel(0.5, 0.5).name());
    }
}

TEST_P(VideoViewTest, HandingTheClipsAgainWhilePlayingStops)
{
    addSilentClipTrack();
    view->setProject(project);
    view->play();
    EXPECT_TRUE(view->isPlaying());
    EXPECT_TRUE(view->playViewArray()[0]->isPlaying());
    view->refreshTrackViewsData();
    EXPECT_FALSE(view->isPlaying());
    for (QVVideoPlayerView* trackView : view->playViewArray())
        EXPECT_FALSE(trackView->isPlaying());
}

TEST_P(VideoViewTest, SeekingRendersEveryTrackAndATimeAloneDoesNot)
{
    addSilentClipTrack();
    addTrack(false);
    view->setProject(project);
    // The invisible track answers every render with an empty record.
    int answers = 0;
    view->playViewArray()[1]->setRenderHandler([&](const RenderCallBackObjectPtr&) { ++answers; });
    view->setCurrentTime(1);
    EXPECT_EQ(answers, 0);
    view->seekToTime(1, true);
    EXPECT_EQ(answers, 1);
    EXPECT_DOUBLE_EQ(view->playViewArray()[0]->currentTime(), 1);
    // A clip whose render inputs changed has every track rendered again.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QVVideoPlayerItemView::kRefreshAllTrackNotification);
    EXPECT_EQ(answers, 2);
}

TEST_P(VideoViewTest, ZeroSizedLayerShowsNothingWithoutFailing)
{
    QVVideoView empty(QRect(0, 0, 0, 0));
    addSilentClipTrack();
    addTrack(false);
    empty.setProject(project);
    empty.seekToTime(0.5, true);
    empty.clearCacheOutput();
    EXPECT_EQ(empty.playViewArray().size(), 2);
}

TEST_P(VideoViewTest, BackgroundFollowsTheProject)
{
    view->setProject(project);
    EXPECT_EQ(view->backgroundColor(), QColor(Qt::black));
    project->setBackgroundColor(Qt::red);
    EXPECT_TRUE(vdtest::waitUntil([&] { return view->backgroundColor() == QColor(Qt::red); }));
    // Bound again, the project is still followed.
    view->setProject(project);
    project->setBackgroundColor(Qt::green);
    EXPECT_TRUE(vdtest::waitUntil([&] { return view->backgroundColor() == QColor(Qt::green); }));
    // A project bound before no longer is.
    auto other = QVProject::create();
    view->setProject(other);
    project->setBackgroundColor(Qt::blue);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->backgroundColor(), QColor(Qt::black));
}

TEST_P(VideoViewTest, GesturesOffCoverTheTracks)
{
    addSilentClipTrack();
    view->setProject(project);
    platform::LayerView* root = view->layerHost()->rootView();
    const QPointF middle = root->bounds().center();
    view->setEnableGesture(true);
    EXPECT_TRUE(root->hitTest(middle)->isDescendantOf(view->videoView()));
    view->setEnableGesture(false);
    EXPECT_FALSE(root->hitTest(middle)->isDescendantOf(view->videoView()));
    view->setEnableGesture(true);
    EXPECT_TRUE(root->hitTest(middle)->isDescendantOf(view->videoView()));
}

INSTANTIATE_TEST_SUITE_P(Paths, VideoViewTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGL" : "Compute"; });

