// The kernels a project's clips draw with on the compute path are known from
// the project alone, and built ahead of play.

#include "TwoTrackProjectFixture.h"

#include "engine/metal/MetalKernelVariants.h"
#include "engine/render/ProjectKernelWarmup.h"
#include "engine/render/QVMetalImageRenderPictureFilter.h"

#include "support/QtApp.h"
#include "support/TempHome.h"
#include "tests/engine/metal/MetalTestSupport.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace engine;
using namespace viewstest;

namespace {

class ProjectKernelWarmupTest : public vdtest::TempHomeTest
{
protected:
    static void SetUpTestSuite() { suite = std::make_unique<TwoTrackSuiteMedia>(); }
    static void TearDownTestSuite() { suite.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(suite->made);
        project = makeTwoTrackProject(suite->media, projectFolder.path());
        ASSERT_TRUE(project);
    }
    void TearDown() override { vdtest::waitForMainQueue(); } // the project's queued saves

    static inline std::unique_ptr<TwoTrackSuiteMedia> suite;

    QTemporaryDir projectFolder;
    QVProjectPtr project;
};

} // namespace

// The plain placement and both transitions, each with its general kernel and
// the variant of the clips' plain settings; each kernel once.
TEST_F(ProjectKernelWarmupTest, NamesTheTransitionsAndThePlainPlacement)
{
    const QList<ClipPictureKernel> kernels = projectPictureKernels(*project);
    const RenderPictureConstants plain = renderPictureFrameConstants({});
    for (const std::int32_t type : {0, kTwoTrackSlideTransition, kTwoTrackCrossTransition}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(kernels.contains(ClipPictureKernel{type, {}}));
        EXPECT_TRUE(kernels.contains(ClipPictureKernel{type, plain}));
    }
    for (const ClipPictureKernel& kernel : kernels)
        EXPECT_EQ(kernels.count(kernel), 1);
}

// Warming builds every kernel named; a node asking for one afterwards gets it
// at once.
TEST_F(ProjectKernelWarmupTest, BuildsEveryKernelNamedAheadOfPlay)
{
    VD_REQUIRE_METAL_DEVICE();
    warmProjectKernels(*project);
    ASSERT_TRUE(MetalKernelVariants::shared().waitForBuilds(120000));
    for (const ClipPictureKernel& kernel : projectPictureKernels(*project)) {
        const platform::metal::FunctionPtr function =
            QVMetalImageRenderPictureFilter::kernelFunction(kernel.transitionType, kernel.constants);
        ASSERT_TRUE(function);
        SCOPED_TRACE(function->name().toStdString());
        const MetalKernelVariants::Answer answer = MetalKernelVariants::shared().variant(function);
        EXPECT_TRUE(answer.settled);
        EXPECT_TRUE(answer.pipeline);
    }
}
