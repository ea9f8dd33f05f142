#include "engine/decode/QVPlayerItem.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/model/QVVideoSource.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/VitrelRenderPictureFilter.h"
#include "engine/views/QVVideoPlayerItemView.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelPicture.h"

#include "ClipViewFixture.h"
#include "support/ForcedOpenGLPath.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace engine;

namespace {

bool clipRecordHasOutput(const RenderCallBackObject& record)
{
    return std::visit([](const auto& node) { return node != nullptr; }, record.lastOutput());
}

// One test runs on each path.
struct ClipViewRecordsTest : ::testing::TestWithParam<bool>
{
    static void SetUpTestSuite() { ASSERT_TRUE(clipviewtest::ClipViewMovie::setUp()); }
    static void TearDownTestSuite() { clipviewtest::ClipViewMovie::tearDown(); }

    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "the render paths need a display";
        REQUIRE_OPENGL();
        if (openGL())
            forced.emplace();
        project = clipviewtest::makeClipViewProject();
        view = std::make_unique<QVVideoPlayerItemView>(QRectF(0, 0, 320, 180));
        view->setRenderHandler([this](const RenderCallBackObjectPtr& record) {
            std::lock_guard lock(recordsLock);
            records.push_back(record);
        });
        view->setRefreshCompletionHandler([this] { ++completions; });
    }
    void TearDown() override
    {
        if (view) {
            view->clear();
            vdtest::waitForMainQueue();
            view.reset();
        }
        QVProjectManager::defaultManager().setCurrentProject(nullptr);
        forced.reset();
    }

    bool openGL() const { return GetParam(); }
    RenderCallBackObjectPtr lastRecord()
    {
        std::lock_guard lock(recordsLock);
        return records.empty() ? nullptr : records.back();
    }
    std::size_t recordCount()
    {
        std::lock_guard lock(recordsLock);
        return records.size();
    }
    // The output and inputs a record of this path must carry.
    void expectPathRecord(const RenderCallBackObject& record,
                          const std::vector<RenderCallBackObject::VitrelOutputPtr>& inputs)
    {
        EXPECT_EQ(record.clipView(), view.get());
        EXPECT_EQ(record.orbit(), 0);
        if (openGL()) {
            const auto* output = std::get_if<RenderCallBackObject::VitrelOutputPtr>(&record.lastOutput());
            ASSERT_NE(output, nullptr);
            EXPECT_NE(std::dynamic_pointer_cast<VitrelRenderPictureFilter>(*output), nullptr);
            EXPECT_EQ(record.inputs(), inputs);
        } else {
            const auto manager = std::get<std::shared_ptr<QVFilterManager>>(view->filterManager());
            const auto* output = std::get_if<QVMetalImageOutputPtr>(&record.lastOutput());
            ASSERT_NE(output, nullptr);
            EXPECT_NE(*output, nullptr);
            EXPECT_EQ(*output, manager->lastFilter());
            EXPECT_TRUE(record.inputs().empty());
        }
    }

    std::optional<vdtest::ForcedOpenGLPath> forced;
    QVProjectPtr project;
    std::unique_ptr<QVVideoPlayerItemView> view;
    std::mutex recordsLock;
    std::vector<RenderCallBackObjectPtr> records;
    std::atomic<int> completions = 0;
};

} // namespace

TEST_P(ClipViewRecordsTest, PictureClipRecord)
{
    auto clip = clipviewtest::makePictureClip(project, Qt::green, 2);
    project->viewStateForViews().currentTime = 2.5f;
    view->setSource(clip);
    view->setCurrentTime(0.5);
    ASSERT_TRUE(vdtest::waitUntil([&] { return recordCount() > 0; }));
    const auto record = lastRecord();
    // The compute path stamps the picture a hundredth into the clip.
    EXPECT_FLOAT_EQ(record->currentTime(), openGL() ? 2.0f : 2.01f);
    if (openGL()) {
        const auto manager = std::get<std::shared_ptr<GPUFilterManager>>(view->filterManager());
        expectPathRecord(*record, {manager->firstpicture()});
    } else {
        expectPathRecord(*record, {});
        EXPECT_TRUE(vdtest::waitUntil([&] { return completions > 0; }));
    }
    EXPECT_EQ(clip->renderIndex(), 12); // 25 fps, half a second in
}

TEST_P(ClipViewRecordsTest, VideoFrameRecord)
{
    auto clip = QVVideoSource::sourceWithFilePath(clipviewtest::ClipViewMovie::moviePath);
    clip->setProject(project);
    clip->setStartTime(1);
    project->viewStateForViews().currentTime = 1.5f;
    view->setSource(clip);
    view->seekToTime(0.5, true);
    ASSERT_TRUE(vdtest::waitUntil([&] { return view->cacheFrame() && recordCount() > 0; }));
    const auto record = lastRecord();
    EXPECT_FLOAT_EQ(record->currentTime(), 1.5f);
    const std::int32_t kind = view->cacheFrame()->type();
    if (openGL() && kind == QVFrame::ImagePixelBuffer) {
        const auto manager = std::get<std::shared_ptr<GPUFilterManager>>(view->filterManager());
        EXPECT_FLOAT_EQ(record->currentTime(), 1.0f);
        expectPathRecord(*record, {manager->firstpicture()});
    } else {
        expectPathRecord(*record, {view->gpuImageMovie()});
    }
    EXPECT_EQ(clip->renderIndex(), 12);
}

TEST_P(ClipViewRecordsTest, APlayingClipRendersAtItsFramesRatherThanAtEachNewTime)
{
    auto clip = QVVideoSource::sourceWithFilePath(clipviewtest::ClipViewMovie::moviePath);
    clip->setProject(project);
    view->setSource(clip);
    view->seekToTime(0, true);
    ASSERT_TRUE(vdtest::waitUntil([&] { return view->cacheFrame() != nullptr; }));

    // Playing, a new time waits for the next frame, which renders at it.
    view->play();
    ASSERT_TRUE(view->isPlaying());
    std::size_t before = recordCount();
    view->setCurrentTime(0.1);
    EXPECT_EQ(recordCount(), before);
    ASSERT_TRUE(vdtest::waitUntil([&] { return recordCount() > before; }));

    // Paused, no frame comes: the new time renders the frame shown. A seek
    // renders at once whether playing or not.
    view->pause();
    ASSERT_FALSE(view->isPlaying());
    ASSERT_TRUE(vdtest::waitForMainQueue());
    before = recordCount();
    view->setCurrentTime(0.2);
    EXPECT_EQ(recordCount(), before + 1);
    view->play();
    ASSERT_TRUE(view->isPlaying());
    before = recordCount();
    view->seekToTime(0.3, true);
    EXPECT_GE(recordCount(), before + 1);
}

TEST_P(ClipViewRecordsTest, NoPictureGivesARecordWithoutOutput)
{
    // A clip whose file has gone has no player item: it renders once, empty.
    auto missing = QVVideoSource::sourceWithFilePath(
        clipviewtest::ClipViewMovie::folder->filePath(QStringLiteral("gone.mp4")));
    missing->setProject(project);
    missing->setStartTime(3);
    project->viewStateForViews().currentTime = 3;
    view->setSource(missing);
    EXPECT_EQ(view->playerItem(), nullptr);
    ASSERT_EQ(recordCount(), 1u);
    EXPECT_FLOAT_EQ(lastRecord()->currentTime(), 3.0f);
    EXPECT_FALSE(clipRecordHasOutput(*lastRecord()));

    // Clearing hands on an empty record at the clip time.
    view->setCurrentTime(0.25);
    const std::size_t before = recordCount();
    view->clear();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    ASSERT_EQ(recordCount(), before + 1);
    EXPECT_FLOAT_EQ(lastRecord()->currentTime(), 0.25f);
    EXPECT_FALSE(clipRecordHasOutput(*lastRecord()));
    EXPECT_EQ(lastRecord()->clipView(), view.get());
    EXPECT_EQ(view->source(), nullptr);
}

// The OpenGL path alone tells frame kinds apart.
using ClipViewRecordsOpenGLTest = ClipViewRecordsTest;

TEST_P(ClipViewRecordsOpenGLTest, OnlyPictureFramesRender)
{
    auto clip = QVVideoSource::sourceWithFilePath(clipviewtest::ClipViewMovie::moviePath);
    clip->setProject(project);
    view->setSource(clip);
    auto sound = std::make_shared<QVFrame>();
    sound->setType(QVFrame::AudioSamples);
    view->addFilterWithYUVFrame(sound, clip, 0.1f);
    EXPECT_EQ(recordCount(), 0u);
}

TEST_P(ClipViewRecordsOpenGLTest, ATransitionKeepsOnlyThePreviousFramesChain)
{
    auto clip = QVVideoSource::sourceWithFilePath(clipviewtest::ClipViewMovie::moviePath);
    clip->setProject(project);
    view->setSource(clip);
    view->seekToTime(0.5, true);
    ASSERT_TRUE(vdtest::waitUntil([&] { return view->cacheFrame() && recordCount() > 0; }));
    if (view->cacheFrame()->type() == QVFrame::ImagePixelBuffer)
        GTEST_SKIP() << "this clip decodes to pictures, which feed no movie source";

    const auto chainHeads = [&] {
        std::size_t count = 0;
        platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue(
            [&] { count = view->gpuImageMovie()->targets().size(); });
        return count;
    };
    view->setIsTransitioning(true);
    for (int frame = 0; frame < 5; ++frame)
        view->renderSource();
    EXPECT_EQ(chainHeads(), 2u) << "the chain of this frame and of the one before";
    view->setIsTransitioning(false);
    view->renderSource();
    EXPECT_EQ(chainHeads(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Paths, ClipViewRecordsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGL" : "Compute"; });
INSTANTIATE_TEST_SUITE_P(Paths, ClipViewRecordsOpenGLTest, ::testing::Values(true));
