#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelBrightnessFilter.h"
#include "platform/gl/VitrelContrastFilter.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelStillChains.h"
#include "platform/gl/VitrelTwoMergeFilter.h"

#include "support/Images.h"
#include "support/OpenGLTests.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform::gl;

namespace {

struct StillChain
{
    std::shared_ptr<VitrelOutput> head;
    std::shared_ptr<VitrelOutput> end;
};

// A picture through a brightness filter and a filter at a forced size, each
// changed as the case says.
struct StillChainSettings
{
    QImage image;
    float brightness = 0.2f;
    QSize size{16, 12};
    bool contrastInstead = false;
    bool extraFilter = false;
};

StillChain stillChain(const StillChainSettings& settings)
{
    auto picture = std::make_shared<VitrelPicture>(settings.image);
    std::shared_ptr<VitrelFilter> first;
    if (settings.contrastInstead) {
        auto contrast = std::make_shared<VitrelContrastFilter>();
        contrast->setContrast(settings.brightness);
        first = contrast;
    } else {
        auto brightness = std::make_shared<VitrelBrightnessFilter>();
        brightness->setBrightness(settings.brightness);
        first = brightness;
    }
    auto sized = std::make_shared<VitrelFilter>();
    sized->forceProcessingAtSize(settings.size);
    picture->addTarget(first);
    first->addTarget(sized);
    if (!settings.extraFilter)
        return {picture, sized};
    auto extra = std::make_shared<VitrelFilter>();
    sized->addTarget(extra);
    return {picture, extra};
}

} // namespace

TEST(VitrelStillChainsTest, ChainsDrawAlikeOnlyWithTheSameImageAndSettingsFilterForFilter)
{
    REQUIRE_OPENGL();
    const QImage image = vdtest::filledImage(QColor(200, 100, 50), QSize(8, 6));
    const QImage sameCopy = image;
    const QImage otherImage = vdtest::filledImage(QColor(200, 100, 50), QSize(8, 6));
    const StillChain shown = stillChain({image});
    const struct
    {
        const char* name;
        StillChainSettings settings;
        bool alike;
    } cases[] = {
        {"a copy of the image, the same settings", {sameCopy}, true},
        {"another image of the same pixels", {otherImage}, false},
        {"another brightness", {image, 0.3f}, false},
        {"another output size", {image, 0.2f, {16, 13}}, false},
        {"another kind of filter", {image, 0.2f, {16, 12}, true}, false},
        {"a longer chain", {image, 0.2f, {16, 12}, false, true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StillChain fresh = stillChain(c.settings);
        EXPECT_EQ(vitrelStillChainsDrawAlike(fresh.head, fresh.end, shown.head, shown.end), c.alike);
    }
    // A filter of two inputs reads a picture that is not compared.
    auto picture = std::make_shared<VitrelPicture>(image);
    auto merge = std::make_shared<VitrelTwoMergeFilter>();
    picture->addTarget(merge, 0);
    auto otherPicture = std::make_shared<VitrelPicture>(image);
    auto otherMerge = std::make_shared<VitrelTwoMergeFilter>();
    otherPicture->addTarget(otherMerge, 0);
    EXPECT_FALSE(vitrelStillChainsDrawAlike(picture, merge, otherPicture, otherMerge));
}
