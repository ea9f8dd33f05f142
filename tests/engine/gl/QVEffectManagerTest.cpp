#include "engine/gl/QVEffectManager.h"
#include "engine/model/QVAudioRenderParameter.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

using engine::QVEffectManager;

namespace {

struct NamedType
{
    const char* name;
    std::int32_t type;
};

// Every name of a table gives its number; near misses and unknown names give 0.
void expectEveryName(const std::function<std::int32_t(const QString&)>& lookup,
                     const std::vector<NamedType>& table)
{
    for (const NamedType& entry : table)
        EXPECT_EQ(lookup(QString::fromUtf8(entry.name)), entry.type) << entry.name;
    for (const char* unknown : {"", "none", "water", "EQEffect", "BaseType", " Shaking", "Wipe  Down"})
        EXPECT_EQ(lookup(QString::fromUtf8(unknown)), 0) << '"' << unknown << '"';
}

} // namespace

TEST(QVEffectManager, EqualiserPresetNames)
{
    expectEveryName(&QVEffectManager::effectTypeWithName, {{"EQEffectDefault", 0},
                                                           {"EQEffectPop", 1},
                                                           {"EQEffectDance", 2},
                                                           {"EQEffectBlue", 3},
                                                           {"EQEffectClassic", 4},
                                                           {"EQEffectJazz", 5},
                                                           {"EQEffectSlow", 6},
                                                           {"EQEffectElectronic", 7},
                                                           {"EQEffectRock", 8},
                                                           {"EQEffectRural", 9},
                                                           {"EQEffectVocal", 10},
                                                           {"EQEffectCustom", 11}});
}

TEST(QVEffectManager, PresetSettingsCarryTheCataloguesGains)
{
    using Gains = std::array<float, 10>;
    const std::pair<std::int32_t, Gains> presets[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, {3.5f, 2, 0, -3, -6, -6, -3, 0, 1, 2.5f}},
        {2, {3, 6, 8, 3, -2, 0, 4, 7, 9, 10}},
        {3, {3, 6, 8, -2, -6, 0, 4, 7, 9, 10}},
        {4, {0, 0, 0, 0, 0, 0, -6, -6, -6, -8}},
        {5, {0, 0, 1, 4, 4, 4, 0, 1, 3, 3}},
        {6, {5, 4, 2, 0, -2, 0, 3, 6, 7, 8}},
        {7, {6, 5, 0, -5, -4, 0, 6, 8, 8, 7}},
        {8, {7, 4, -4, 7, -2, 1, 5, 7, 9, 9}},
        {9, {5, 4.5f, 2.5f, -5.5f, 0.5f, 0.5f, -5.5f, 3, 7.5f, 4.5f}},
        {10, {-2, -1, -1, 0, 3, 4, 3, 0, 0, 1}},
        {11, {2, 5, 8, 2, 0, 0, 5, -3, -2, -8}},
        {12, {}},
        {-1, {}},
    };
    for (const auto& [type, gains] : presets) {
        const auto parameter = QVEffectManager::paramsWithEffectType(type);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->audioPeakEffectType(), type);
        EXPECT_EQ(parameter->gains(), gains) << "preset " << type;
    }
    // Each call makes settings of its own.
    EXPECT_NE(QVEffectManager::paramsWithEffectType(1), QVEffectManager::paramsWithEffectType(1));
}

TEST(QVEffectManager, FilterNames)
{
    expectEveryName(&QVEffectManager::videoTypeFilterWithName,
                    {{"Water", 1},       {"Classic", 2},      {"B&W", 3},         {"Vintage", 4},
                     {"Forest", 5},      {"Sand", 6},         {"Gold", 7},        {"Sky", 8},
                     {"Blur", 9},        {"Grass", 10},       {"Licorice", 11},   {"Basalt", 12},
                     {"Malachite", 13},  {"Gymnopedies", 14}, {"Creek", 15},      {"Kyoto", 16},
                     {"Bluevelvet", 17}, {"Velde", 18},       {"Rosewood", 19},   {"Thames", 20},
                     {"Beautiful", 21},  {"Relief", 22},      {"Radialblur", 23}, {"Linearblur", 24},
                     {"Mask", 25},       {"Triangle", 29},    {"Neon", 30},       {"Ghost", 31},
                     {"Swirl", 32},      {"Fisheye", 33},     {"Wave", 34},       {"Whirlpool", 35},
                     {"Glitch", 36},     {"TVwall", 37},      {"Videowall", 38},  {"CustomLookUp", 46},
                     {"Wipe Down", 47},  {"Wipe Right", 48},  {"Closing", 49},    {"Vertical Open", 50},
                     {"Shaking", 51},    {"BlueVelvet", 0},   {"FadeWhite", 0}});
}

TEST(QVEffectManager, TransitionNames)
{
    expectEveryName(&QVEffectManager::transitionTypeWithName, {{"FadeWhite", 1},
                                                               {"FadeBlack", 2},
                                                               {"Cross", 3},
                                                               {"Radial", 4},
                                                               {"LeftTranslate", 5},
                                                               {"RightTranslate", 6},
                                                               {"MotionBlurX", 7},
                                                               {"MotionBlurY", 8},
                                                               {"GradientBlur", 9},
                                                               {"Circle", 10},
                                                               {"Sector", 11},
                                                               {"WaterRipple", 12},
                                                               {"RotateBlur", 13},
                                                               {"BlurryCross1", 14},
                                                               {"BlurryCross2", 15},
                                                               {"BlurryCross3", 16},
                                                               {"BlurryCross4", 17},
                                                               {"BlurryRoll1", 18},
                                                               {"BlurryRoll2", 19},
                                                               {"BlurryRoll3", 20},
                                                               {"BlurryRoll4", 21},
                                                               {"ColMerge", 22},
                                                               {"ColSplit", 23},
                                                               {"ColSplit2", 24},
                                                               {"ColWhisk", 25},
                                                               {"CrossShutter1", 27},
                                                               {"CrossShutter2", 28},
                                                               {"GridZoomIn", 29},
                                                               {"GridZoomOut", 30},
                                                               {"MoveRectangle1", 31},
                                                               {"MoveRectangle2", 32},
                                                               {"PinWheel", 33},
                                                               {"LinearWipe", 34},
                                                               {"LinearWipeDown", 35},
                                                               {"LinearWipeRight", 36},
                                                               {"SkewLeftMerge", 37},
                                                               {"SkewRightMerge", 39},
                                                               {"SkewRightSplit", 40},
                                                               {"RowMerge", 41},
                                                               {"RowSplit", 42},
                                                               {"RowWhisk", 44},
                                                               {"RollAnticlockwise", 45},
                                                               {"RollClockwise", 46},
                                                               {"Evaporate1", 47},
                                                               {"Evaporate2", 48},
                                                               {"Duplicate", 49},
                                                               {"Water", 0}});
}

TEST(QVEffectManager, AnimationNamesAndCodes)
{
    const std::vector<NamedType> basic = {
        {"BaseTypeNone", 0},       {"BaseTypeAlpha", 1},     {"BaseTypeToRight", 2},
        {"BaseTypeToLeft", 3},     {"BaseTypeToUP", 4},      {"BaseTypeToDown", 5},
        {"BaseTypeEnlarge", 6},    {"BaseTypeShrink", 7},    {"BaseTypeScrollRight", 8},
        {"BaseTypeScrollLeft", 9}, {"BaseTypeScrollUp", 10}, {"BaseTypeScrollDown", 11},
    };
    const std::vector<NamedType> cycle = {
        {"CycleTypeNone", 0},           {"CycleTypeJumpUp", 1},  {"CycleTypePositiveRotateZ", 2},
        {"CycleTypeReverseRotateZ", 3}, {"CycleTypeRotateY", 4}, {"CycleTypeRotateX", 5},
        {"CycleTypeSeesaw", 6},         {"CycleTypeShake", 7},   {"CycleTypeHeartbeat", 8},
        {"CycleTypeSwing", 9},          {"CycleTypeLight", 10},
    };
    expectEveryName(&QVEffectManager::basicTypeWithName, basic);
    expectEveryName(&QVEffectManager::cycleTypeWithName, cycle);
    // Each family's names are its own.
    EXPECT_EQ(QVEffectManager::basicTypeWithName("CycleTypeLight"), 0);
    EXPECT_EQ(QVEffectManager::cycleTypeWithName("BaseTypeScrollDown"), 0);

    const QStringList offered{
        "BaseTypeNone",
        "BaseTypeAlpha",
        "BaseTypeToRight",
        "BaseTypeToLeft",
        "BaseTypeToUP",
        "BaseTypeToDown",
        "BaseTypeEnlarge",
        "BaseTypeShrink",
        "BaseTypeScrollRight",
        "BaseTypeScrollLeft",
        "BaseTypeScrollUp",
        "BaseTypeScrollDown",
        "CycleTypeJumpUp",
        "CycleTypePositiveRotateZ",
        "CycleTypeReverseRotateZ",
        "CycleTypeRotateY",
        "CycleTypeRotateX",
        "CycleTypeSeesaw",
        "CycleTypeShake",
        "CycleTypeHeartbeat",
        "CycleTypeSwing",
        "CycleTypeLight",
        "ScrollDirectionTypeUp",
        "ScrollDirectionTypeDown",
        "ScrollDirectionTypeLeft",
        "ScrollDirectionTypeRight",
    };
    EXPECT_EQ(QVEffectManager::supportedEffectWithType(QVEffectManager::kAnimationEffects), offered);
    for (std::int32_t other : {0, 4, 6})
        EXPECT_TRUE(QVEffectManager::supportedEffectWithType(other).isEmpty()) << other;
}
