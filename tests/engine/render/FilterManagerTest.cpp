#include "engine/metal/QVMetalImageCustomFilter03.h"
#include "engine/metal/QVMetalImageCustomFilter09.h"
#include "engine/metal/QVMetalImageFlipFilter.h"
#include "engine/metal/QVMetalImageHorizontalClosing.h"
#include "engine/metal/QVMetalImageOpening01.h"
#include "engine/metal/QVMetalImageShakeFilter.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/QVLightNessFilter.h"
#include "engine/render/QVVideoEffectFilter.h"

#include "tests/engine/metal/MetalTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <typeinfo>

using namespace engine;

namespace {

QVFilterSourcePtr filterTrack(int filterType, double start, double duration)
{
    QVFilterSourcePtr source = QVFilterSource::filterWithType(filterType);
    source->setStartTime(start);
    source->setDuration(duration);
    return source;
}

std::vector<QVMetalImageOutputPtr> targetsOf(const QVMetalImageOutputPtr& node)
{
    return node ? node->targets() : std::vector<QVMetalImageOutputPtr>{};
}

} // namespace

TEST(FilterManagerChain, FilterTracksFollowOneAnotherBehindTheOutput)
{
    VD_REQUIRE_METAL_DEVICE();
    QVFilterManager manager;
    const auto output = QVMetalImageOutput::make<QVMetalImageOutput>();
    const auto flip = filterTrack(26, 0, 10);
    const auto lightness = filterTrack(39, 0, 10);
    std::dynamic_pointer_cast<QVLightNessFilter>(lightness)->setLightness(0.5f);
    const auto wipe = filterTrack(47, 2, 4);

    const QVMetalImageOutputPtr last = manager.processFiltersWithCurrentOutput(output, {flip, lightness, wipe}, 75, 3.0);
    const QVMetalImageOutputPtr flipNode = flip->filterObj();
    const QVMetalImageOutputPtr lightnessNode = lightness->filterObj();
    ASSERT_TRUE(std::dynamic_pointer_cast<QVMetalImageFlipFilter>(flipNode));
    ASSERT_TRUE(lightnessNode);
    EXPECT_EQ(targetsOf(output), std::vector<QVMetalImageOutputPtr>{flipNode});
    EXPECT_EQ(targetsOf(flipNode), std::vector<QVMetalImageOutputPtr>{lightnessNode});
    ASSERT_EQ(targetsOf(lightnessNode).size(), 1u);
    const auto effect = std::dynamic_pointer_cast<QVMetalImageOpening01>(targetsOf(lightnessNode).front());
    ASSERT_TRUE(effect);
    EXPECT_EQ(last, effect);
    EXPECT_NE(last, wipe->filterObj()) << "the manager's own node runs the timed effect";
    EXPECT_EQ(effect->aspectRatio(), 0.25f) << "one second into a span of four";
    for (const auto& node : {flipNode, lightnessNode, last})
        EXPECT_EQ(node->renderIndex(), 75);

    // The chain renders: torn down behind the first output as the
    // compositor does every frame, then joined behind a fresh start.
    output->removeTarget(flipNode);
    lightnessNode->removeTarget(effect);
    const auto start = QVMetalImageOutput::make<QVMetalImageOutput>();
    const auto end = manager.processFiltersWithCurrentOutput(start, {flip, lightness}, 0, 0);
    EXPECT_EQ(end, lightnessNode);
    const QImage rendered =
        vdtest::metal::runNode(start, vdtest::metal::makeFilledImage(8, 8, qRgb(200, 100, 40)), end);
    ASSERT_FALSE(rendered.isNull());
    const QRgb pixel = rendered.pixel(4, 4);
    EXPECT_NEAR(qRed(pixel), 100, 2);
    EXPECT_NEAR(qGreen(pixel), 50, 2);
    EXPECT_NEAR(qBlue(pixel), 20, 2);

    // No filters: the output is the end.
    EXPECT_EQ(manager.processFiltersWithCurrentOutput(output, {}, 0, 0), output);
}

TEST(FilterManagerChain, TimedEffectProgressFollowsTheTime)
{
    VD_REQUIRE_METAL_DEVICE();
    QVFilterManager manager;
    const struct
    {
        int type;
        double time;
        float progress;
    } cases[] = {
        {47, 1.0, 0.0f}, {47, 2.0, 0.5f}, {48, 2.5, 0.75f}, {49, 2.0, 0.5f}, {49, 3.5, 1.0f},
        {50, 4.0, 1.5f}, {51, 1.5, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.time);
        const auto output = QVMetalImageOutput::make<QVMetalImageOutput>();
        const auto last =
            manager.processFiltersWithCurrentOutput(output, {filterTrack(c.type, 1, 2)}, 0, c.time);
        const auto effect = std::dynamic_pointer_cast<MetalImageEntranceFilter>(last);
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->aspectRatio(), c.progress);
        EXPECT_EQ(manager.animationVideoEffectWithAspect(0.5f, c.type), last) << "one node per kind";
    }
    const auto shake =
        std::dynamic_pointer_cast<QVMetalImageShakeFilter>(manager.animationVideoEffectWithAspect(0.1f, 51));
    ASSERT_TRUE(shake);
    EXPECT_TRUE(shake->isHorizental());
    const auto plain = manager.animationVideoEffectWithAspect(0.1f, 12);
    ASSERT_TRUE(plain);
    EXPECT_EQ(typeid(*plain), typeid(QVMetalImageOutput));
}

TEST(FilterManagerNodes, TypeFactoryGivesTheLooksTheirIntensity)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto look = std::dynamic_pointer_cast<QVMetalImageCustomFilter03>(
        QVFilterManager::cutsomFilterWithFilterType(3, 0.4f));
    ASSERT_TRUE(look);
    EXPECT_EQ(look->intensity(), 0.4f);
    const auto lookup = std::dynamic_pointer_cast<QVMetalImageCustomFilter01>(
        QVFilterManager::cutsomFilterWithFilterType(15, 0.4f));
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->intensity(), 1.0f) << "the lookup looks keep their load intensity";
    EXPECT_TRUE(std::dynamic_pointer_cast<QVMetalImageCustomFilter09>(
        QVFilterManager::cutsomFilterWithFilterType(9, 0.4f)));
}

TEST(FilterManagerNodes, StillImagesComeBackFiltered)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage picture = vdtest::metal::makeFilledImage(16, 16, qRgb(200, 40, 40));
    std::mutex mutex;
    QImage grey;
    QVFilterManager::filterWithImage(picture, 3, [&](const QImage& result) {
        const std::lock_guard lock(mutex);
        grey = result;
    });
    ASSERT_TRUE(vdtest::waitUntil(
        [&] {
            const std::lock_guard lock(mutex);
            return !grey.isNull();
        },
        20000));
    const std::lock_guard lock(mutex);
    const QRgb pixel = grey.pixel(8, 8);
    EXPECT_NEAR(qRed(pixel), qGreen(pixel), 2) << "the black-and-white look";
    EXPECT_NEAR(qGreen(pixel), qBlue(pixel), 2);

    bool called = false;
    QImage missing;
    QVFilterManager::filterCustomLookUpImage(picture, "/nonexistent/table.png", [&](const QImage& result) {
        called = true;
        missing = result;
    });
    EXPECT_TRUE(called);
    EXPECT_TRUE(missing.isNull());
}
