#include "engine/render/ClipColorAdjustments.h"
#include "engine/metal/QVMetalImageClipColorFilter.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/render/ClipPictureSettings.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/VitrelRenderPictureFilter.h"

#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelPicture.h"

#include "support/Images.h"
#include "support/OpenGLTests.h"
#include "tests/engine/metal/MetalTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

const QSizeF kClipColorContainer(64, 48);

// Smooth ramps (red across, green down, blue up) with a white block and a
// black bar, so that every step has mid tones and edges to work on.
QImage clipColorPicture()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 4, y * 5, 200 - y * 4));
    }
    QPainter painter(&image);
    painter.fillRect(8, 8, 12, 12, Qt::white);
    painter.fillRect(36, 24, 20, 6, Qt::black);
    return image;
}

// A clip covering the whole container at project time 1.
QVSourcePtr clipColorSource(const std::function<void(QVRenderParameter&)>& adjust)
{
    QVSourcePtr source = QVSource::create();
    source->setDuration(5);
    source->setBaseFrame({0, 0, kClipColorContainer.width(), kClipColorContainer.height()});
    adjust(*source->parameter()->renderParameter());
    return source;
}

QImage clipColorCompute(const QVSourcePtr& source)
{
    QVFilterManager manager;
    manager.filterWithSource(source, clipColorPicture(), kClipColorContainer, {1, 1}, 1.0f, false, {}, {});
    const QVMetalImageOutputPtr last = manager.lastFilter();
    return last ? last->image().convertToFormat(QImage::Format_RGBA8888) : QImage();
}

QImage clipColorOpenGL(const QVSourcePtr& source)
{
    QImage picture;
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        GPUFilterManager chain;
        chain.renderImage(clipColorPicture(), 0, source, [&](const GPUFilterManager::Filter& last) {
            auto filter = std::make_shared<VitrelRenderPictureFilter>(0);
            filter->forceProcessingAtSize(kClipColorContainer.toSize());
            filter->setCoordSize(kClipColorContainer);
            ClipPictureSettings::atTime(source, {1, 1}, kClipColorContainer, 1).applyTo(*filter);
            last->addTarget(filter);
            filter->useNextFrameForImageCapture();
            chain.firstpicture()->processImage();
            picture = filter->imageFromCurrentFramebuffer().convertToFormat(QImage::Format_RGBA8888);
        });
    });
    return picture;
}

} // namespace

// Each adjustment alone and a mix: the compute chain's picture is the
// OpenGL chain's, and visibly not the untouched clip's.
TEST(ClipColorAdjustments, ComputeChainMatchesTheOpenGLChain)
{
    VD_REQUIRE_METAL_DEVICE();
    REQUIRE_OPENGL();
    struct Case
    {
        const char* name;
        std::function<void(QVRenderParameter&)> adjust;
        // Several OpenGL passes round to 8 bits between them.
        double tolerance = 0.25;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"hue", [](auto& p) { p.setHue(120); }},
        {"saturation", [](auto& p) { p.setSaturation(-80); }},
        {"exposure", [](auto& p) { p.setLightness(40); }},
        {"brightness", [](auto& p) { p.setBrightness(-60); }},
        {"contrast", [](auto& p) { p.setContrast(60); }},
        {"sharpen", [](auto& p) { p.setSharpen(2); }},
        {"shadows", [](auto& p) { p.setShadow(1); }},
        {"highlights", [](auto& p) { p.setHighlight(0.2); }},
        {"warm", [](auto& p) { p.setColorTemp(9000); }},
        {"cool", [](auto& p) { p.setColorTemp(2500); }},
        {"mix", [](auto& p) {
             p.setHue(-40);
             p.setSaturation(30);
             p.setLightness(-20);
             p.setBrightness(15);
             p.setContrast(-25);
             p.setSharpen(0.7);
             p.setShadow(0.4);
             p.setHighlight(0.6);
             p.setColorTemp(7000);
         }, 1.0},
    };
    // clang-format on
    const QImage untouched = clipColorCompute(clipColorSource([](auto&) {}));
    ASSERT_FALSE(untouched.isNull());
    EXPECT_LT(vdtest::meanRgbaDifference(untouched, clipColorOpenGL(clipColorSource([](auto&) {}))), 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVSourcePtr source = clipColorSource(c.adjust);
        const QImage compute = clipColorCompute(source);
        const QImage openGL = clipColorOpenGL(source);
        EXPECT_GT(vdtest::meanRgbaDifference(compute, untouched), 1.0);
        EXPECT_LT(vdtest::meanRgbaDifference(compute, openGL), c.tolerance);
    }
}

// An untouched clip and values inside their neutral bands cost the compute
// chain no pass; a real adjustment brings the node back with its values.
TEST(ClipColorAdjustments, NeutralValuesAddNoPass)
{
    VD_REQUIRE_METAL_DEVICE();
    std::shared_ptr<QVMetalImageClipColorFilter> node;
    const auto step = [&](const std::function<void(QVRenderParameter&)>& adjust) {
        return clipColorNode(
            node, ClipColorAdjustments::ofParameter(clipColorSource(adjust)->parameter()->renderParameter()));
    };
    EXPECT_FALSE(clipColorNode(node, ClipColorAdjustments::ofParameter(nullptr)));
    EXPECT_FALSE(step([](auto&) {}));
    EXPECT_FALSE(step([](auto& p) {
        p.setHue(0.01);
        p.setSaturation(-0.01);
        p.setSharpen(0.005);
        p.setShadow(-0.5);
        p.setHighlight(0);
        p.setColorTemp(1000);
    }));
    EXPECT_FALSE(node) << "nothing to adjust, nothing made";

    ASSERT_TRUE(step([](auto& p) { p.setBrightness(50); }));
    ASSERT_TRUE(node);
    EXPECT_FLOAT_EQ(node->values().brightness, 0.35f);
    EXPECT_EQ(node->values().temperature, 5000.0f);
    EXPECT_FALSE(step([](auto&) {})) << "back to untouched: out of the chain again";
}
