#include "engine/metal/QVMetalImageGhostFilter.h"
#include "engine/metal/QVMetalImageHorizontalClosing.h"
#include "engine/metal/QVMetalImageNeonFilter.h"
#include "engine/metal/QVMetalImageOpening01.h"
#include "engine/metal/QVMetalImageReliefFilter.h"

#include "MetalTestSupport.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;
using vdtest::metal::Rgba;

namespace {

float stylisedEffectLuminance(const Rgba& c)
{
    return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2];
}

Rgba scaledRgba(const Rgba& c, float factor)
{
    return {c[0] * factor, c[1] * factor, c[2] * factor, c[3] * factor};
}

// Coverage of the entrance columns: h the columns of a half, e the column's
// distance from the nearer side edge.
float openOutCoverage(int x, int width, float progress)
{
    const float half = float((width + 1) / 2);
    const float edge = float(std::min(x, width - 1 - x));
    return std::clamp(progress * half - (half - 1 - edge), 0.0f, 1.0f);
}

float closeInCoverage(int x, int width, float progress)
{
    const float half = float((width + 1) / 2);
    const float edge = float(std::min(x, width - 1 - x));
    return std::clamp(progress * half - edge, 0.0f, 1.0f);
}

struct StylisedEffectCase
{
    std::string name;
    std::function<QVMetalImageOutputPtr()> make;
    std::function<Rgba(const QImage& input, int x, int y)> reference;
};

template <class Entrance> std::function<QVMetalImageOutputPtr()> entranceAt(std::optional<float> progress)
{
    return [progress] {
        auto node = QVMetalImageOutput::make<Entrance>();
        if (node && progress)
            node->setAspectRatio(*progress);
        return QVMetalImageOutputPtr(node);
    };
}

std::vector<StylisedEffectCase> stylisedEffectCases()
{
    using vdtest::metal::texel;
    return {
        {"relief", [] { return QVMetalImageOutputPtr(QVMetalImageOutput::make<QVMetalImageReliefFilter>()); },
         [](const QImage& input, int x, int y) {
             const float grey = std::clamp(0.5f + 2 * (stylisedEffectLuminance(texel(input, x + 1, y + 1)) -
                                                       stylisedEffectLuminance(texel(input, x - 1, y - 1))),
                                           0.0f, 1.0f);
             return Rgba{grey, grey, grey, texel(input, x, y)[3]};
         }},
        {"neon", [] { return QVMetalImageOutputPtr(QVMetalImageOutput::make<QVMetalImageNeonFilter>()); },
         [](const QImage& input, int x, int y) {
             const float edge =
                 std::abs(stylisedEffectLuminance(texel(input, x + 1, y)) - stylisedEffectLuminance(texel(input, x - 1, y))) +
                 std::abs(stylisedEffectLuminance(texel(input, x, y + 1)) - stylisedEffectLuminance(texel(input, x, y - 1)));
             const Rgba c = texel(input, x, y);
             return Rgba{c[0] * 4 * edge, c[1] * 4 * edge, c[2] * 4 * edge, c[3]};
         }},
        {"ghost", [] { return QVMetalImageOutputPtr(QVMetalImageOutput::make<QVMetalImageGhostFilter>()); },
         [](const QImage& input, int x, int y) {
             const Rgba c = texel(input, x, y);
             const Rgba copy = texel(input, x - input.width() / 16, y - input.height() / 16);
             Rgba out{};
             for (int channel = 0; channel < 4; ++channel)
                 out[channel] = 0.6f * c[channel] + 0.4f * copy[channel];
             return out;
         }},
        {"open out without progress", entranceAt<QVMetalImageOpening01>(std::nullopt),
         [](const QImage& input, int x, int y) { return texel(input, x, y); }},
        {"open out at 0.4", entranceAt<QVMetalImageOpening01>(0.4f),
         [](const QImage& input, int x, int y) {
             return scaledRgba(texel(input, x, y), openOutCoverage(x, input.width(), 0.4f));
         }},
        {"open out at 0", entranceAt<QVMetalImageOpening01>(0.0f),
         [](const QImage&, int, int) { return Rgba{0, 0, 0, 0}; }},
        {"close in without progress", entranceAt<QVMetalImageHorizontalClosing>(std::nullopt),
         [](const QImage& input, int x, int y) { return texel(input, x, y); }},
        {"close in at 0.55", entranceAt<QVMetalImageHorizontalClosing>(0.55f),
         [](const QImage& input, int x, int y) {
             return scaledRgba(texel(input, x, y), closeInCoverage(x, input.width(), 0.55f));
         }},
        {"close in at 1", entranceAt<QVMetalImageHorizontalClosing>(1.0f),
         [](const QImage& input, int x, int y) { return texel(input, x, y); }},
    };
}

} // namespace

TEST(StylisedEffectNodes, KernelsMatchTheirFormulas)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 11);
    for (const StylisedEffectCase& effect : stylisedEffectCases()) {
        SCOPED_TRACE(effect.name);
        const QVMetalImageOutputPtr node = effect.make();
        ASSERT_TRUE(node);
        const QImage expected = vdtest::metal::cpuImage(input.size(), [&](int x, int y) {
            return effect.reference(input, x, y);
        });
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), expected));
    }
}

TEST(StylisedEffectNodes, EntrancesSendTheProgressInANewBufferPerSet)
{
    VD_REQUIRE_METAL_DEVICE();
    const std::shared_ptr<MetalImageEntranceFilter> entrances[] = {
        QVMetalImageOutput::make<QVMetalImageOpening01>(), QVMetalImageOutput::make<QVMetalImageHorizontalClosing>()};
    for (const auto& node : entrances) {
        ASSERT_TRUE(node);
        EXPECT_FALSE(node->aspectRatioBuffer());
        EXPECT_TRUE(node->autoSize());
        node->setAspectRatio(0.25f);
        const auto first = node->aspectRatioBuffer();
        node->setAspectRatio(0.75f);
        EXPECT_EQ(vdtest::metal::floatAt(first, 0), 0.25f);
        EXPECT_EQ(vdtest::metal::floatAt(node->aspectRatioBuffer(), 0), 0.75f);
    }
}
