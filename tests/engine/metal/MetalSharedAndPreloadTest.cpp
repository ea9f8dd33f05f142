#include "MetalTestSupport.h"

#include "engine/metal/MetalImageConversions.h"
#include "engine/metal/QVMetalImageCustomFilter02.h"
#include "engine/metal/QVMetalImageGeneralFilter.h"
#include "engine/metal/QVMetalImageTransitionFilter.h"
#include "engine/model/QVVideoGeneral.h"
#include "support/ChildTestRun.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>

using namespace engine;
using namespace vdtest::metal;

namespace {

constexpr const char* kNoDeviceOrder = "VD_METAL_NO_DEVICE_CHILD";

// What the preload reported.
struct PreloadRecord
{
    std::mutex mutex;
    std::vector<std::int32_t> steps;
    std::vector<std::uint64_t> totals;
    QStringList names;
    std::vector<bool> completions;
    std::size_t stepsBeforeCompletion = 0;
    bool anyOnMainThread = false;
};

std::shared_ptr<PreloadRecord> startPreload()
{
    auto record = std::make_shared<PreloadRecord>();
    QThread* const mainThread = QCoreApplication::instance()->thread();
    QVMetalImageOutput::metalLibLoadingProgress(
        [record, mainThread](std::int32_t step, std::uint64_t total, const QString& name) {
            std::lock_guard lock(record->mutex);
            record->steps.push_back(step);
            record->totals.push_back(total);
            record->names.push_back(name);
            record->anyOnMainThread |= QThread::currentThread() == mainThread;
        },
        [record, mainThread](bool finished) {
            std::lock_guard lock(record->mutex);
            record->completions.push_back(finished);
            record->stepsBeforeCompletion = record->steps.size();
            record->anyOnMainThread |= QThread::currentThread() == mainThread;
        });
    return record;
}

bool preloadCompleted(const std::shared_ptr<PreloadRecord>& record)
{
    std::lock_guard lock(record->mutex);
    return !record->completions.empty();
}

} // namespace

TEST(MetalSharedTest, OneDeviceAndLibraryExistExactlyWhenTheComputePathCan)
{
    EXPECT_EQ(QVMetalShared::maxTextureSize(), QSize(3072, 3072));
    EXPECT_TRUE(QVMetalShared::libraryFolder().endsWith(QStringLiteral("/shaders/metal")));
    EXPECT_EQ(QVMetalShared::sharedDevice() != nullptr, QVVideoGeneral::metalDeviceExists());
    VD_REQUIRE_METAL_DEVICE();
    EXPECT_EQ(QVMetalShared::sharedDevice(), QVMetalShared::sharedDevice());
    const platform::metal::LibraryPtr library = QVMetalShared::sharedLibrary();
    ASSERT_TRUE(library);
    EXPECT_EQ(QVMetalShared::sharedLibrary(), library);
    EXPECT_TRUE(library->newFunctionWithName(QStringLiteral("MetalImageOutput")));
}

TEST(MetalSharedTest, ANodeWhoseKernelIsMissingIsNotMade)
{
    VD_REQUIRE_METAL_DEVICE();
    class MissingKernelNode : public QVMetalImageOutput
    {
    public:
        bool loadCPS() override { return loadComputePipeline(QStringLiteral("NoSuchKernelAnywhere")); }
    };
    EXPECT_FALSE(QVMetalImageOutput::make<MissingKernelNode>());
    EXPECT_FALSE(QVMetalImageOutput::make<QVMetalImageCustomFilter01>(QStringLiteral("NoSuchLookKernel")));
}

TEST(MetalPreloadTest, ReportsEveryNameInOrderOnItsOwnQueueAndCompletesOnceAfterwards)
{
    const auto record = startPreload();
    ASSERT_TRUE(vdtest::waitUntil([&] { return preloadCompleted(record); }, 120000));
    vdtest::spin(100);
    std::lock_guard lock(record->mutex);
    ASSERT_EQ(record->steps.size(), 63u);
    for (std::size_t i = 0; i < 63; ++i) {
        EXPECT_EQ(record->steps[i], std::int32_t(i + 1));
        EXPECT_EQ(record->totals[i], 63u);
    }
    EXPECT_EQ(record->names.first(), QStringLiteral("MetalImageYUV2RGBFilter"));
    EXPECT_EQ(record->names.at(8), QStringLiteral("MetalImageGaussianBlurFilter"));
    EXPECT_EQ(record->names.at(36), QStringLiteral("MetalImageGaussianBlurFilter"));
    EXPECT_EQ(record->names.count(QStringLiteral("MetalImageGaussianBlurFilter")), 2);
    EXPECT_EQ(record->names.at(27), QStringLiteral("MetalImageOutput"));
    EXPECT_EQ(record->names.last(), QStringLiteral("QVMetalImageVerticleOpeningFilter"));
    EXPECT_EQ(record->completions, std::vector<bool>{true});
    EXPECT_EQ(record->stepsBeforeCompletion, 63u);
    EXPECT_FALSE(record->anyOnMainThread);
}

TEST(MetalPreloadTest, RunsWithoutCallbacks)
{
    // Absent callbacks are skipped; a preload with a completion afterwards
    // still finishes, so the first one ran its walk without failing.
    QVMetalImageOutput::metalLibLoadingProgress(nullptr, nullptr);
    QVMetalImageOutput::metalLibLoadingProgress([](std::int32_t, std::uint64_t, const QString&) {}, nullptr);
    const auto record = startPreload();
    EXPECT_TRUE(vdtest::waitUntil([&] { return preloadCompleted(record); }, 120000));
}

// Run as a child on Qt's offscreen platform, where there is no OpenGL.
TEST(MetalNoDeviceChild, MakesNothingAndPreloadsAnyway)
{
    if (qEnvironmentVariableIsEmpty(kNoDeviceOrder))
        GTEST_SKIP() << "runs only as the child process of the no-device test";
    const QImage picture = makeTestImage(8, 8);
    const auto record = startPreload();
    const bool preloaded = vdtest::waitUntil([&] { return preloadCompleted(record); }, 60000);
    std::size_t steps = 0;
    {
        std::lock_guard lock(record->mutex);
        steps = record->steps.size();
    }
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("nodevice"),
        {QStringLiteral("device=%1").arg(QVMetalShared::sharedDevice() != nullptr),
         QStringLiteral("library=%1").arg(QVMetalShared::sharedLibrary() != nullptr),
         QStringLiteral("supportMetal=%1").arg(QVVideoGeneral::isSupportMetal()),
         QStringLiteral("nodes=%1")
             .arg(QVMetalImageOutput::make() != nullptr ||
                  QVMetalImageOutput::make<QVMetalImageGeneralFilter>() ||
                  QVMetalImageOutput::make<QVMetalImageTransitionFilter>() ||
                  QVMetalImageOutput::make<QVMetalImageCustomFilter02>()),
         QStringLiteral("input=%1").arg(QVMetalImageInput::initWithImage(picture) != nullptr),
         QStringLiteral("texture=%1").arg(texture(picture) != nullptr),
         QStringLiteral("preloaded=%1").arg(preloaded), QStringLiteral("steps=%1").arg(steps)});
}

TEST(MetalNoDeviceTest, WithoutOpenGLNoNodeIsMadeAndNothingCrashes)
{
    vdtest::ChildTestRun child(QStringLiteral("MetalNoDeviceChild.MakesNothingAndPreloadsAnyway"),
                               kNoDeviceOrder, QStringLiteral("1"),
                               {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    const auto report = child.waitForReport(QStringLiteral("nodevice"), 90000);
    ASSERT_TRUE(report) << child.output();
    EXPECT_EQ(report->value(QStringLiteral("device")), QStringLiteral("0"));
    EXPECT_EQ(report->value(QStringLiteral("library")), QStringLiteral("0"));
    EXPECT_EQ(report->value(QStringLiteral("supportMetal")), QStringLiteral("0"));
    EXPECT_EQ(report->value(QStringLiteral("nodes")), QStringLiteral("0"));
    EXPECT_EQ(report->value(QStringLiteral("input")), QStringLiteral("0"));
    EXPECT_EQ(report->value(QStringLiteral("texture")), QStringLiteral("0"));
    EXPECT_EQ(report->value(QStringLiteral("preloaded")), QStringLiteral("1"));
    EXPECT_EQ(report->value(QStringLiteral("steps")), QStringLiteral("63"));
    EXPECT_TRUE(child.waitForExit(30000));
}
