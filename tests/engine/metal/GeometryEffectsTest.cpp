#include "MetalTestSupport.h"

#include "engine/metal/QVMetalImageFishEyeFilter.h"
#include "engine/metal/QVMetalImageFlipFilter.h"
#include "engine/metal/QVMetalImageGeneralFilter.h"
#include "engine/metal/QVMetalImageMirrorFilter.h"
#include "engine/metal/QVMetalImageSwirlFilter.h"
#include "engine/metal/QVMetalImageTVWallFilter.h"
#include "engine/metal/QVMetalImageTriangleFilter.h"
#include "engine/metal/QVMetalImageVideoWallFilter.h"
#include "engine/metal/QVMetalImageWaveFilter.h"
#include "engine/metal/QVMetalImageWhirlpoolFilter.h"
#include "engine/metal/QVMetalShared.h"
#include "platform/metal/Library.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using engine::QVMetalImageOutput;
using engine::QVMetalImageOutputPtr;
using vdtest::metal::Rgba;
using UV = std::array<float, 2>;

// Where each geometry kernel reads the input for an output pixel: its
// formula worked in single precision as the kernel works it.
using SourcePoint = std::function<UV(int x, int y, QSize size)>;

struct PolarPoint
{
    float cx, cy, px, py;
};

PolarPoint aboutCentre(int x, int y, QSize size)
{
    const float cx = float(size.width()) * 0.5f;
    const float cy = float(size.height()) * 0.5f;
    return {cx, cy, float(x) + 0.5f - cx, float(y) + 0.5f - cy};
}

UV fromCentre(const PolarPoint& p, float qx, float qy, QSize size)
{
    return {(p.cx + qx) / float(size.width()), (p.cy + qy) / float(size.height())};
}

UV turned(const PolarPoint& p, float angle, float scale, QSize size)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return fromCentre(p, scale * (p.px * c - p.py * s), scale * (p.px * s + p.py * c), size);
}

float tileFraction(int g, int n, int tiles)
{
    return float((tiles * (2 * g + 1)) % (2 * n)) / float(2 * n);
}

UV flipSource(int x, int y, QSize size)
{
    const auto uv = vdtest::metal::pixelCentre(x, y, size);
    return {uv[0], 1.0f - uv[1]};
}

UV mirrorSource(int x, int y, QSize size)
{
    const auto uv = vdtest::metal::pixelCentre(x, y, size);
    return {std::min(uv[0], 1.0f - uv[0]), uv[1]};
}

UV triangleSource(int x, int y, QSize size)
{
    const float wedge = 3.14159265358979f / 6.0f;
    const PolarPoint p = aboutCentre(x, y, size);
    const float r = std::sqrt(p.px * p.px + p.py * p.py);
    if (!(r > 0.0f))
        return fromCentre(p, 0, 0, size);
    const float angle = std::atan2(p.py, p.px);
    const float period = 2.0f * wedge;
    const float folded = wedge - std::abs(angle - period * std::floor(angle / period) - wedge);
    return fromCentre(p, r * std::cos(folded), r * std::sin(folded), size);
}

UV swirlSource(int x, int y, QSize size)
{
    const PolarPoint p = aboutCentre(x, y, size);
    const float t = std::max(0.0f, 1.0f - std::sqrt(p.px * p.px + p.py * p.py) / std::min(p.cx, p.cy));
    return turned(p, 2.5f * t * t, 1.0f, size);
}

UV whirlpoolSource(int x, int y, QSize size)
{
    const PolarPoint p = aboutCentre(x, y, size);
    const float t = 1.0f - std::sqrt(p.px * p.px + p.py * p.py) / std::sqrt(p.cx * p.cx + p.cy * p.cy);
    return turned(p, 6.0f * t * t * t, 1.0f - 0.4f * t, size);
}

UV fishEyeSource(int x, int y, QSize size)
{
    const PolarPoint p = aboutCentre(x, y, size);
    const float halfDiagonal = std::sqrt(p.cx * p.cx + p.cy * p.cy);
    const float ux = p.px / halfDiagonal;
    const float uy = p.py / halfDiagonal;
    const float scale = halfDiagonal / (1.0f + std::sqrt(std::max(0.0f, 1.0f - (ux * ux + uy * uy))));
    return fromCentre(p, ux * scale, uy * scale, size);
}

UV waveSource(int x, int y, QSize size)
{
    const float frequency = 6.0f * 3.14159265358979f;
    const auto uv = vdtest::metal::pixelCentre(x, y, size);
    return {uv[0] + 0.02f * std::sin(frequency * uv[1]), uv[1] + 0.02f * std::sin(frequency * uv[0])};
}

SourcePoint tiles(int count)
{
    return [count](int x, int y, QSize size) {
        return UV{tileFraction(x, size.width(), count), tileFraction(y, size.height(), count)};
    };
}

struct GeometryCase
{
    const char* kernel;
    std::function<QVMetalImageOutputPtr()> make;
    SourcePoint source;
};

template <class Node> std::function<QVMetalImageOutputPtr()> maker()
{
    return [] {
        return QVMetalImageOutput::make<Node>();
    };
}

const std::vector<GeometryCase>& geometryCases()
{
    static const std::vector<GeometryCase> cases = {
        {"MetalImageFlipFilter", maker<engine::QVMetalImageFlipFilter>(), flipSource},
        {"MetalImageMirrorFilter", maker<engine::QVMetalImageMirrorFilter>(), mirrorSource},
        {"MetalImageTriangleFilter", maker<engine::QVMetalImageTriangleFilter>(), triangleSource},
        {"MetalImageSwirlFilter", maker<engine::QVMetalImageSwirlFilter>(), swirlSource},
        {"MetalImageFishEyeFilter", maker<engine::QVMetalImageFishEyeFilter>(), fishEyeSource},
        {"MetalImageWaveFilter", maker<engine::QVMetalImageWaveFilter>(), waveSource},
        {"MetalImageWhirlpoolFilter", maker<engine::QVMetalImageWhirlpoolFilter>(), whirlpoolSource},
        {"MetalImageTVWallFilter", maker<engine::QVMetalImageTVWallFilter>(), tiles(3)},
        {"MetalImageVideoWallFilter", maker<engine::QVMetalImageVideoWallFilter>(), tiles(2)},
    };
    return cases;
}

QImage geometryReference(const QImage& input, const SourcePoint& source)
{
    return vdtest::metal::cpuImage(input.size(), [&](int x, int y) {
        const UV uv = source(x, y, input.size());
        return vdtest::metal::sampleBilinear(input, uv[0], uv[1]);
    });
}

class GeometryEffects : public testing::Test
{
protected:
    void SetUp() override { VD_REQUIRE_METAL_DEVICE(); }
};

TEST_F(GeometryEffects, MatchTheirFormulasOnOddSizes)
{
    const QImage input = vdtest::metal::makeTestImage(37, 23, true);
    for (const GeometryCase& c : geometryCases()) {
        SCOPED_TRACE(c.kernel);
        const QVMetalImageOutputPtr node = c.make();
        ASSERT_TRUE(node);
        EXPECT_EQ(node->cps()->name(), QLatin1String(c.kernel));
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input),
                                               geometryReference(input, c.source)));
    }
}

TEST_F(GeometryEffects, MatchTheirFormulasAtFullHd)
{
    const QImage input = vdtest::metal::makeTestImage(1920, 1080, false, 7);
    for (const GeometryCase& c : geometryCases()) {
        SCOPED_TRACE(c.kernel);
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(c.make(), input),
                                               geometryReference(input, c.source)));
    }
}

TEST_F(GeometryEffects, OnePixelOutput)
{
    const QImage input = vdtest::metal::makeFilledImage(1, 1, qRgba(200, 40, 90, 255));
    for (const GeometryCase& c : geometryCases()) {
        SCOPED_TRACE(c.kernel);
        const QImage output = vdtest::metal::runNode(c.make(), input);
        ASSERT_EQ(output.size(), QSize(1, 1));
        EXPECT_EQ(output.pixel(0, 0), qRgba(200, 40, 90, 255));
    }
}

// Before its input arrives a node still runs over its whole output, reading
// the empty texture 1 as opaque black (GL's value of a texture without an
// image), whatever texture earlier passes used.
TEST_F(GeometryEffects, EmptyInputStillDispatchesOverTheOutput)
{
    // An earlier pass, still alive, with a bright texture at units 1 and 2.
    const auto bright = engine::QVMetalImageInput::initWithImage(
        vdtest::metal::makeFilledImage(37, 23, qRgba(255, 255, 255, 255)));
    const auto flip = QVMetalImageOutput::make<engine::QVMetalImageFlipFilter>();
    ASSERT_TRUE(bright && flip);
    flip->setInputTexture(bright->outputTexture(), 0, bright.get());
    flip->setInputTexture(bright->outputTexture(), 1, bright.get());
    flip->updateOutputSize(QSizeF(37, 23));
    ASSERT_EQ(vdtest::metal::processChain(flip).calls, 1);

    const auto node = QVMetalImageOutput::make<engine::QVMetalImageMirrorFilter>();
    ASSERT_TRUE(node);
    node->updateOutputSize(QSizeF(37, 23));
    ASSERT_FALSE(node->inputTexture1());
    ASSERT_EQ(vdtest::metal::processChain(node).calls, 1);
    EXPECT_TRUE(vdtest::metal::imagesClose(node->image(),
                                           vdtest::metal::makeFilledImage(37, 23, qRgba(0, 0, 0, 255)), 0));
}

// A kernel of the tests' own that writes what it reads at input slots 0 to
// 2 (texture units 1 to 3) into the red, green and blue of each pixel.
class InputProbeFilter : public engine::QVMetalImageGeneralFilter
{
public:
    static inline QString folder;

    bool loadCPS() override
    {
        const auto library = platform::metal::Library::fromDirectory(folder);
        const auto function =
            library ? library->newFunctionWithName(QStringLiteral("InputSlotProbe")) : nullptr;
        setCps(function ? sharedDevice()->newComputePipelineState(function) : nullptr);
        return bool(cps());
    }
};

TEST_F(GeometryEffects, OneSourceBindsNoSecondOrThirdInput)
{
    QTemporaryDir kernels;
    ASSERT_TRUE(kernels.isValid());
    QFile probe(kernels.filePath(QStringLiteral("InputSlotProbe.comp")));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    probe.write(R"(#version 430
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D input1;
layout(binding = 2) uniform sampler2D input2;
layout(binding = 3) uniform sampler2D input3;
void main()
{
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(gid, imageSize(outputTexture))))
        return;
    imageStore(outputTexture, gid, vec4(texelFetch(input1, ivec2(0), 0).r, texelFetch(input2, ivec2(0), 0).r,
                                        texelFetch(input3, ivec2(0), 0).r, 1.0));
}
)");
    probe.close();
    InputProbeFilter::folder = kernels.path();

    const auto white = engine::QVMetalImageInput::initWithImage(
        vdtest::metal::makeFilledImage(4, 4, qRgba(255, 255, 255, 255)));
    ASSERT_TRUE(white);

    // A pass with all three inputs filled leaves its textures bound in GL.
    const auto full = QVMetalImageOutput::make<InputProbeFilter>();
    ASSERT_TRUE(full);
    for (int slot = 0; slot < 3; ++slot)
        full->setInputTexture(white->outputTexture(), slot, white.get());
    full->updateOutputSize(QSizeF(4, 4));
    ASSERT_EQ(vdtest::metal::processChain(full).calls, 1);
    EXPECT_EQ(full->image().pixel(0, 0), qRgba(255, 255, 255, 255));

    // One source: inputs 2 and 3 are not bound, so the kernel reads them as
    // textures without an image, not as what the last pass bound there.
    const auto single = QVMetalImageOutput::make<InputProbeFilter>();
    ASSERT_TRUE(single);
    const QImage output =
        vdtest::metal::runNode(single, vdtest::metal::makeFilledImage(4, 4, qRgba(255, 0, 0, 255)));
    EXPECT_FALSE(single->inputTexture2());
    EXPECT_FALSE(single->inputTexture3());
    ASSERT_FALSE(output.isNull());
    EXPECT_EQ(output.pixel(0, 0), qRgba(255, 0, 0, 255));
}

} // namespace
