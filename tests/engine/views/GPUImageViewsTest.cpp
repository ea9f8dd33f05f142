#include "engine/gl/PVVitrelView.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/views/GPUImageViews.h"

#include "support/ForcedOpenGLPath.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

TEST(GPUImageViewsTest, EachPathGetsItsOwnSurfaceWithTheFrame)
{
    const QRect frame(10, 20, 320, 180);
    std::unique_ptr<QWidget> compute(gpuImageViewWithFrame(frame));
    EXPECT_NE(qobject_cast<QVMetalImageView*>(compute.get()), nullptr);
    EXPECT_EQ(compute->geometry(), frame);

    vdtest::ForcedOpenGLPath openGL;
    std::unique_ptr<QWidget> vitrel(gpuImageViewWithFrame(frame));
    EXPECT_NE(qobject_cast<PVVitrelView*>(vitrel.get()), nullptr);
    EXPECT_EQ(vitrel->geometry(), frame);
}
