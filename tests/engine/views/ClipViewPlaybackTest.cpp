#include "engine/decode/QVPlayerItem.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVTrackItem.h"
#include "engine/model/QVVideoSource.h"
#include "engine/views/QVVideoPlayerItemView.h"
#include "platform/foundation/NotificationCenter.h"

#include "ClipViewFixture.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace engine;

namespace {

struct ClipViewPlaybackTest : ::testing::Test
{
    static void SetUpTestSuite() { ASSERT_TRUE(clipviewtest::ClipViewMovie::setUp()); }
    static void TearDownTestSuite() { clipviewtest::ClipViewMovie::tearDown(); }

    void SetUp() override
    {
        project = clipviewtest::makeClipViewProject();
        refreshes = platform::NotificationCenter::defaultCenter().addObserverForName(
            QVVideoPlayerItemView::kRefreshAllTrackNotification, nullptr,
            [this](const platform::Notification&) {
                ++refreshCount;
                recordsAtFirstRefresh = refreshCount == 1 ? records : recordsAtFirstRefresh;
            });
        view.setRenderHandler([this](const RenderCallBackObjectPtr&) { ++records; });
    }
    void TearDown() override
    {
        view.clear();
        vdtest::waitForMainQueue();
        QVProjectManager::defaultManager().setCurrentProject(nullptr);
    }

    std::shared_ptr<QVVideoSource> makeVideoClip()
    {
        auto clip = QVVideoSource::sourceWithFilePath(clipviewtest::ClipViewMovie::moviePath);
        clip->setProject(project);
        clip->parameter()->setIsSupportTransform(true);
        EXPECT_TRUE(project->appendSource(clip));
        return clip;
    }
    static std::shared_ptr<QVPlayerItem> itemOf(const QVSourcePtr& clip)
    {
        return std::dynamic_pointer_cast<QVPlayerItem>(clip->playerItem());
    }

    QVProjectPtr project;
    QVVideoPlayerItemView view{QRectF(0, 0, 320, 180)};
    platform::ObserverToken refreshes;
    int refreshCount = 0;
    int records = 0;
    int recordsAtFirstRefresh = -1;
};

} // namespace

TEST_F(ClipViewPlaybackTest, PictureClipIsFittedAndPostsTheRefreshBeforeAnyRender)
{
    auto clip = clipviewtest::makePictureClip(project);
    QImage square(100, 100, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::blue);
    clip->setImage(square);
    view.setSource(clip);
    EXPECT_EQ(refreshCount, 1);
    EXPECT_EQ(recordsAtFirstRefresh, 0);
    EXPECT_EQ(view.baseSize(), QSizeF(180, 180));
    EXPECT_EQ(view.currentImage(), square);
}

TEST_F(ClipViewPlaybackTest, FirstFrameOfAVideoClipPostsTheRefreshOnce)
{
    auto clip = makeVideoClip();
    view.setSource(clip);
    ASSERT_TRUE(view.playerItem());
    EXPECT_EQ(view.playerItem()->source(), clip);
    EXPECT_EQ(view.baseSize(), QSizeF(320, 240));
    EXPECT_EQ(refreshCount, 0);

    view.seekToTime(0.2, true);
    ASSERT_TRUE(vdtest::waitUntil([&] { return view.cacheFrame() != nullptr; }));
    EXPECT_EQ(refreshCount, 1);
    const int recordsBefore = records;
    view.seekToTime(0.6, true);
    ASSERT_TRUE(vdtest::waitUntil([&] { return records > recordsBefore + 1; }));
    EXPECT_EQ(refreshCount, 1);

    // Hiding the clip refreshes and renders the empty record.
    clip->setHidden(true);
    EXPECT_EQ(refreshCount, 2);
    EXPECT_TRUE(view.isHidden());
}

TEST_F(ClipViewPlaybackTest, LateFramesOfALeftClipChangeNothing)
{
    auto first = makeVideoClip();
    auto second = makeVideoClip();
    view.setSource(first);
    const auto lateHandler = itemOf(first)->playingHandler();
    ASSERT_TRUE(lateHandler);
    view.setSource(second);
    EXPECT_FALSE(itemOf(first)->playingHandler());

    auto frame = std::make_shared<QVFrame>();
    frame->setType(QVFrame::YUVPlanes);
    std::thread([&] { lateHandler(frame, *itemOf(first), 0.1f); }).join();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(view.cacheFrame(), nullptr);

    // The bound clip's frame is taken.
    const auto handler = itemOf(second)->playingHandler();
    std::thread([&] { handler(frame, *itemOf(second), 0.1f); }).join();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(view.cacheFrame(), frame);
}

TEST_F(ClipViewPlaybackTest, VolumeFollowsKeyFramesAtTheClipTimeBeyondOneHundredth)
{
    auto clip = makeVideoClip();
    clip->setStartTime(1);
    view.setSource(clip);
    const auto item = view.playerItem();
    ASSERT_TRUE(item);
    ASSERT_FLOAT_EQ(item->volume(), 1.0f);

    clip->parameter()->setVolume(0.995f);
    view.setCurrentTime(0.5);
    EXPECT_FLOAT_EQ(item->volume(), 1.0f);
    clip->parameter()->setVolume(0.98f);
    view.setCurrentTime(0.5);
    EXPECT_FLOAT_EQ(item->volume(), 0.98f);

    // Key frames count from the clip's start, as the clip time does.
    KeyValuesModel::setKeyFrameParameterWithValue(0.2, clip, QVKeyFramesParameter::Volume, 0, true);
    KeyValuesModel::setKeyFrameParameterWithValue(0.8, clip, QVKeyFramesParameter::Volume, 1, true);
    view.setCurrentTime(1);
    EXPECT_NEAR(item->volume(), 0.8f, 1e-4);
    project->setVolume(0.5f);
    view.setCurrentTime(0);
    EXPECT_NEAR(item->volume(), 0.1f, 1e-4);
}

TEST_F(ClipViewPlaybackTest, PauseStopsOtherClipsOnlyInAOneTrackProject)
{
    auto own = makeVideoClip();
    own->parameter()->setIsMute(true);
    auto other = makeVideoClip();
    view.setSource(own);
    for (const int tracks : {1, 2}) {
        SCOPED_TRACE(tracks);
        if (tracks == 2)
            project->addTracks({std::make_shared<QVTrackItem>()});
        ASSERT_EQ(project->tracks().size(), tracks);
        view.play();
        itemOf(other)->play();
        ASSERT_TRUE(view.isPlaying());
        EXPECT_TRUE(view.playerItem()->isMute());
        view.pause();
        EXPECT_FALSE(view.isPlaying());
        EXPECT_EQ(itemOf(other)->isPlaying(), tracks == 2);
        itemOf(other)->pause();
    }
}

TEST_F(ClipViewPlaybackTest, PlayerItemFollowsTheClipsSettings)
{
    // The player item plays the clip's length at the clip's speed.
    auto clip = makeVideoClip();
    clip->parameter()->setSpeed(2.0);
    clip->setDuration(0.4);
    view.setSource(clip);
    const auto item = view.playerItem();
    EXPECT_FLOAT_EQ(item->duration(), 0.8f);

    clip->setTrimLocation(0.25);
    EXPECT_FLOAT_EQ(item->trimTime(), 0.25f);
    clip->setDuration(0.3);
    EXPECT_FLOAT_EQ(item->duration(), 0.6f);
    clip->setIsRewind(true);
    EXPECT_TRUE(item->isReverse());

    // A change of the clip's special effect asks for the tracks again.
    const int before = refreshCount;
    clip->parameter()->renderParameter()->setSpecialEffectType(3);
    EXPECT_EQ(refreshCount, before + 1);

    // An unbound clip is no longer followed.
    view.setSource(nullptr);
    clip->setTrimLocation(0.1);
    EXPECT_FLOAT_EQ(item->trimTime(), 0.25f);
}

TEST_F(ClipViewPlaybackTest, LeavingTheTreeStopsTheClip)
{
    platform::LayerView track(QRectF(0, 0, 320, 180));
    track.addSubview(&view);
    view.setSource(makeVideoClip());
    view.play();
    ASSERT_TRUE(view.isPlaying());
    view.removeFromSuperview();
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.superview(), nullptr);
}

TEST_F(ClipViewPlaybackTest, AClipHeldAgainAtItsTimeIsNeitherSeekedNorRenderedAgain)
{
    auto clip = makeVideoClip();
    view.setSource(clip);
    view.play();
    view.holdAtTime(0.5, true);
    EXPECT_FALSE(view.isPlaying());
    ASSERT_TRUE(vdtest::waitUntil([&] { return view.cacheFrame() != nullptr; }));
    // A seek renders the frame shown at once; a hold where the clip waits
    // does nothing.
    int before = records;
    view.holdAtTime(0.5, true);
    EXPECT_EQ(records, before);
    // Another time, or the same one after the clip moved, seeks again.
    view.holdAtTime(0.7, true);
    EXPECT_EQ(records, before + 1);
    view.seekToTime(0.2, true);
    before = records;
    view.holdAtTime(0.7, true);
    EXPECT_EQ(records, before + 1);
}
