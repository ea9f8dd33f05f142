#include "engine/gl/VitrelBeautifyFilter.h"
#include "engine/gl/VitrelFishEyeFilter.h"
#include "engine/gl/VitrelFlipFilter.h"
#include "engine/gl/VitrelGhostFilter.h"
#include "engine/gl/VitrelGlitchFilter.h"
#include "engine/gl/VitrelMirrorFilter.h"
#include "engine/gl/VitrelNeonFilter.h"
#include "engine/gl/VitrelReliefFilter.h"
#include "engine/gl/VitrelSwirl2Filter.h"
#include "engine/gl/VitrelSwirlFilter.h"
#include "engine/gl/VitrelTVWallFilter.h"
#include "engine/gl/VitrelTriangleFilter.h"
#include "engine/gl/VitrelVideoWallFilter.h"
#include "engine/gl/VitrelWaveFilter.h"
#include "engine/gl/VitrelWhirlpoolFilter.h"
#include "engine/metal/MetalFilterTypes.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelPicture.h"

#include "support/OpenGLTests.h"
#include "support/VitrelDrawing.h"
#include "tests/engine/metal/MetalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using namespace engine;

namespace {

using vdtest::metal::Rgba;

// The picture less a border where the two paths may sample differently.
QImage inside(const QImage& image, int margin = 2)
{
    return image.copy(margin, margin, image.width() - 2 * margin, image.height() - 2 * margin);
}

struct EffectCase
{
    const char* name;
    int filterType;
    std::function<std::shared_ptr<platform::gl::VitrelFilter>()> make;
    std::optional<std::int64_t> renderIndex = {};
    // Against the picture: clearly changed, passed through, or (for a look
    // that leaves a picture of only edges as it is) not compared.
    enum { Changes, PassesThrough, Unchecked } change = Changes;
};

template <class Filter> std::function<std::shared_ptr<platform::gl::VitrelFilter>()> filterOf()
{
    return [] {
        return std::make_shared<Filter>();
    };
}

const std::vector<EffectCase>& effectCases()
{
    static const std::vector<EffectCase> cases = {
        {"beautify", 21, filterOf<VitrelBeautifyFilter>(), {}, EffectCase::Unchecked},
        {"relief", 22, filterOf<VitrelReliefFilter>()},
        {"flip", 26, filterOf<VitrelFlipFilter>()},
        {"mirror", 27, filterOf<VitrelMirrorFilter>()},
        {"triangle", 29, filterOf<VitrelTriangleFilter>()},
        {"neon", 30, filterOf<VitrelNeonFilter>()},
        {"ghost", 31, filterOf<VitrelGhostFilter>()},
        {"swirl of filter tracks", 32, filterOf<VitrelSwirl2Filter>()},
        {"fish-eye", 33, filterOf<VitrelFishEyeFilter>()},
        {"wave", 34, filterOf<VitrelWaveFilter>()},
        {"whirlpool", 35, filterOf<VitrelWhirlpoolFilter>()},
        {"glitch before a frame number", 36, filterOf<VitrelGlitchFilter>(), {}, EffectCase::PassesThrough},
        {"glitch at frame 5", 36, filterOf<VitrelGlitchFilter>(), 5},
        {"glitch at frame -4", 36, filterOf<VitrelGlitchFilter>(), -4},
        {"TV wall", 37, filterOf<VitrelTVWallFilter>()},
        {"video wall", 38, filterOf<VitrelVideoWallFilter>()},
    };
    return cases;
}

} // namespace

TEST(EffectFilters, EveryShaderCompiles)
{
    REQUIRE_OPENGL();
    for (const EffectCase& effect : effectCases()) {
        SCOPED_TRACE(effect.name);
        EXPECT_TRUE(effect.make()->hasProgram());
    }
    EXPECT_TRUE(VitrelSwirlFilter().hasProgram());
}

// Each filter draws the picture of the compute node of its filter type.
TEST(EffectFilters, DrawWhatTheComputeNodeOfTheirTypeDraws)
{
    REQUIRE_OPENGL();
    VD_REQUIRE_METAL_DEVICE();
    const QImage source = vdtest::metal::makeTestImage(41, 27);
    for (const EffectCase& effect : effectCases()) {
        SCOPED_TRACE(effect.name);
        auto filter = effect.make();
        const QVMetalImageOutputPtr node = nodeForFilterType(effect.filterType);
        ASSERT_TRUE(node);
        if (effect.renderIndex) {
            static_cast<VitrelGlitchFilter&>(*filter).setRenderIndex(*effect.renderIndex);
            node->setRenderIndex(*effect.renderIndex);
        }
        const QImage computed = vdtest::metal::runNode(node, source);
        const QImage drawn = vdtest::drawnThrough(filter, source);
        ASSERT_FALSE(computed.isNull());
        EXPECT_TRUE(vdtest::metal::imagesClose(inside(drawn), inside(computed)));
        if (effect.change == EffectCase::Changes) {
            EXPECT_FALSE(vdtest::metal::imagesClose(drawn, source, 12));
        } else if (effect.change == EffectCase::PassesThrough) {
            EXPECT_TRUE(vdtest::metal::imagesClose(drawn, source));
        }
    }
}

// The swirl of still pictures: its own disc (0.8 of the half short side)
// and twist (3.2 radians), worked on the CPU as the shader works it.
TEST(EffectFilters, StillPictureSwirlTwistsItsOwnDisc)
{
    REQUIRE_OPENGL();
    const QImage source = vdtest::metal::makeTestImage(41, 27);
    const QSize size = source.size();
    const QImage expected = vdtest::metal::cpuImage(size, [&](int x, int y) {
        const float cx = float(size.width()) * 0.5f;
        const float cy = float(size.height()) * 0.5f;
        const float px = float(x) + 0.5f - cx;
        const float py = float(y) + 0.5f - cy;
        const float t = std::max(0.0f, 1.0f - std::sqrt(px * px + py * py) / (0.8f * std::min(cx, cy)));
        const float b = 3.2f * t * t;
        const float qx = px * std::cos(b) - py * std::sin(b);
        const float qy = px * std::sin(b) + py * std::cos(b);
        return vdtest::metal::sampleBilinear(source, (cx + qx) / float(size.width()),
                                             (cy + qy) / float(size.height()));
    });
    const QImage still = vdtest::drawnThrough(std::make_shared<VitrelSwirlFilter>(), source);
    EXPECT_TRUE(vdtest::metal::imagesClose(inside(still), inside(expected)));
    EXPECT_FALSE(
        vdtest::metal::imagesClose(still, vdtest::drawnThrough(std::make_shared<VitrelSwirl2Filter>(), source), 12));
}

// The effects that read neighbouring pixels count them at the drawn size:
// forced to twice the input's size, they draw what they draw from the input
// doubled pixel for pixel.
TEST(EffectFilters, CountPixelsAtAForcedOutputSize)
{
    REQUIRE_OPENGL();
    const QImage source = vdtest::metal::makeTestImage(40, 28);
    const QImage doubled = source.scaled(80, 56);
    for (const EffectCase& effect : effectCases()) {
        if (effect.filterType != 21 && effect.filterType != 22 && effect.filterType != 30 &&
            effect.filterType != 31)
            continue;
        SCOPED_TRACE(effect.name);
        auto forced = effect.make();
        forced->forceProcessingAtSize({80, 56});
        const QImage drawn = vdtest::drawnThrough(forced, source);
        ASSERT_EQ(drawn.size(), QSize(80, 56));
        EXPECT_TRUE(vdtest::metal::imagesClose(drawn, vdtest::drawnThrough(effect.make(), doubled)));
    }
}
