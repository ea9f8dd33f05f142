#include "engine/render/VitrelFilterTypes.h"
#include "engine/gl/VitrelBeautifyFilter.h"
#include "engine/gl/VitrelGlitchFilter.h"
#include "engine/gl/VitrelKyotoFilte.h"
#include "engine/gl/VitrelLicoriceFilter.h"
#include "engine/gl/VitrelLinearBlurFilter.h"
#include "engine/gl/VitrelMasaicFilter.h"
#include "engine/gl/VitrelMasaicHexagonFilter.h"
#include "engine/gl/VitrelMasaicVerticalFilter.h"
#include "engine/gl/VitrelRadialBlurFilter.h"
#include "engine/gl/VitrelSwirl2Filter.h"
#include "engine/gl/VitrelThamesFilter.h"
#include "engine/gl/VitrelVideoWallFilter.h"

#include "platform/gl/VitrelBrightnessFilter.h"
#include "platform/gl/VitrelContrastFilter.h"
#include "platform/gl/VitrelGaussianBlurFilter.h"
#include "platform/gl/VitrelGrayscaleFilter.h"
#include "platform/gl/VitrelHSBFilter.h"
#include "platform/gl/VitrelLookupFilter.h"

#include <gtest/gtest.h>

#include <typeindex>

using namespace engine;
using namespace platform::gl;

namespace {

using Kinds = std::vector<std::type_index>;

Kinds kindsOfList(const VitrelFilterList& filters)
{
    Kinds kinds;
    for (const auto& filter : filters)
        kinds.emplace_back(typeid(*filter));
    return kinds;
}

// A bundle-shader step is a plain filter drawing that file's shader.
const std::type_index kShaderStep = typeid(VitrelFilter);

} // namespace

// The two uses of the table: the filters of a filter track, and the look a
// still picture gets (with mosaic type 2 for look 28).
TEST(VitrelFilterTypes, TrackAndStillLooksByType)
{
    const struct
    {
        int filterType;
        Kinds track;
        Kinds still;
    } cases[] = {
        {1, {kShaderStep}, {kShaderStep}},
        {2,
         {typeid(VitrelContrastFilter), typeid(VitrelBrightnessFilter), typeid(VitrelHSBFilter), kShaderStep},
         {typeid(VitrelContrastFilter), typeid(VitrelBrightnessFilter), typeid(VitrelHSBFilter),
          kShaderStep}},
        {3,
         {typeid(VitrelGrayscaleFilter), typeid(VitrelBrightnessFilter), typeid(VitrelContrastFilter)},
         {typeid(VitrelGrayscaleFilter), typeid(VitrelBrightnessFilter), typeid(VitrelContrastFilter)}},
        {8,
         {typeid(VitrelBrightnessFilter), typeid(VitrelContrastFilter), typeid(VitrelHSBFilter), kShaderStep,
          kShaderStep},
         {typeid(VitrelBrightnessFilter), typeid(VitrelContrastFilter), typeid(VitrelHSBFilter), kShaderStep,
          kShaderStep}},
        {9, {typeid(VitrelGaussianBlurFilter)}, {typeid(VitrelGaussianBlurFilter)}},
        {10, {typeid(VitrelHSBFilter), kShaderStep}, {typeid(VitrelHSBFilter), kShaderStep}},
        {11, {typeid(VitrelLicoriceFilter)}, {typeid(VitrelLicoriceFilter)}},
        {16, {typeid(VitrelKyotoFilte)}, {typeid(VitrelKyotoFilte)}},
        {20, {typeid(VitrelThamesFilter)}, {typeid(VitrelThamesFilter)}},
        {21, {typeid(VitrelBeautifyFilter)}, {typeid(VitrelBeautifyFilter)}},
        {28, {typeid(VitrelMasaicFilter)}, {typeid(VitrelMasaicHexagonFilter)}},
        {32, {typeid(VitrelSwirl2Filter)}, {typeid(VitrelSwirlFilter)}},
        {36, {typeid(VitrelGlitchFilter)}, {}},
        {38, {typeid(VitrelVideoWallFilter)}, {typeid(VitrelVideoWallFilter)}},
        {46, {typeid(VitrelFilter)}, {typeid(VitrelLookupFilter)}},
        {0, {typeid(VitrelFilter)}, {}},
        {23, {typeid(VitrelFilter)}, {}},
        {25, {typeid(VitrelFilter)}, {}},
        {39, {typeid(VitrelFilter)}, {}},
        {47, {typeid(VitrelFilter)}, {}},
        {-2, {typeid(VitrelFilter)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filterType);
        EXPECT_EQ(kindsOfList(vitrelFiltersForFilterType(c.filterType)), c.track);
        EXPECT_EQ(kindsOfList(vitrelStillLookFilters(c.filterType, 2, nullptr)), c.still);
    }
}

TEST(VitrelFilterTypes, LookValuesAreFractionsOf255)
{
    const VitrelFilterList classic = vitrelFiltersForFilterType(2);
    ASSERT_EQ(classic.size(), 4u);
    EXPECT_FLOAT_EQ(static_cast<VitrelContrastFilter&>(*classic[0]).contrast(), 230 / 255.0f);
    EXPECT_FLOAT_EQ(static_cast<VitrelBrightnessFilter&>(*classic[1]).brightness(), 80 / 255.0f);
    const VitrelFilterList blackAndWhite = vitrelStillLookFilters(3, 7, nullptr);
    ASSERT_EQ(blackAndWhite.size(), 3u);
    EXPECT_FLOAT_EQ(static_cast<VitrelBrightnessFilter&>(*blackAndWhite[1]).brightness(), 50 / 255.0f);
    EXPECT_FLOAT_EQ(static_cast<VitrelContrastFilter&>(*blackAndWhite[2]).contrast(), 250 / 255.0f);
    const VitrelFilterList blur = vitrelFiltersForFilterType(9);
    EXPECT_EQ(static_cast<VitrelGaussianBlurFilter&>(*blur.front()).blurRadiusInPixels(), 2.0f);
}

TEST(VitrelFilterTypes, StillMosaicCoversTheWholePictureOrIsNone)
{
    for (const int style : {0, 2, 6}) {
        SCOPED_TRACE(style);
        const VitrelFilterList look = vitrelStillLookFilters(28, style, nullptr);
        ASSERT_EQ(look.size(), 1u);
        const auto& mosaic = static_cast<VitrelMosaicPatternFilter&>(*look.front());
        EXPECT_EQ(int(mosaic.pattern()), style);
        EXPECT_EQ(mosaic.startX(), 0.0f);
        EXPECT_EQ(mosaic.startY(), 0.0f);
        EXPECT_EQ(mosaic.width(), 1.0f);
        EXPECT_EQ(mosaic.height(), 1.0f);
    }
    for (const int none : {7, -1, 12})
        EXPECT_TRUE(vitrelStillLookFilters(28, none, nullptr).empty()) << none;
}

TEST(VitrelFilterTypes, KindHooksBuildConfiguredBlursAndMosaics)
{
    const auto linear = std::dynamic_pointer_cast<VitrelLinearBlurFilter>(
        newVitrelLinearBlurFilter(QPointF(0.25, 0.75), 30, 12, 0.4f));
    ASSERT_TRUE(linear);
    EXPECT_EQ(linear->center(), QPointF(0.25, 0.75));
    EXPECT_EQ(linear->angle(), 30.0f);
    EXPECT_EQ(linear->strength(), 12);
    EXPECT_EQ(linear->width(), 0.4f);

    const auto radial = std::dynamic_pointer_cast<VitrelRadialBlurFilter>(
        newVitrelRadialBlurFilter(QPointF(0.5, 0.1), 0.3f, 7));
    ASSERT_TRUE(radial);
    EXPECT_EQ(radial->center(), QPointF(0.5, 0.1));
    EXPECT_EQ(radial->radius(), 0.3f);
    EXPECT_EQ(radial->strength(), 7);

    const auto vertical = newVitrelMosaicFilter(6);
    ASSERT_TRUE(std::dynamic_pointer_cast<VitrelMasaicVerticalFilter>(vertical));
    setVitrelMosaicArea(*vertical, 9, 0.1f, 0.2f, 0.3f, 0.4f);
    const auto& area = static_cast<VitrelMosaicPatternFilter&>(*vertical);
    EXPECT_EQ(area.strength(), 9);
    EXPECT_EQ(area.startX(), 0.1f);
    EXPECT_EQ(area.startY(), 0.2f);
    EXPECT_EQ(area.width(), 0.3f);
    EXPECT_EQ(area.height(), 0.4f);
    EXPECT_FALSE(newVitrelMosaicFilter(7));
}
