#include "engine/gl/QVEffectManager.h"

#include "engine/decode/QVAudioEffectManager.h"
#include "engine/model/QVAudioRenderParameter.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace engine {

namespace {

using Gains = QVAudioEffectManager::Gains;

struct CatalogueName
{
    std::int32_t type;
    const char* name;
};

// The looks and effects a clip or a filter track can take. Types without an
// entry (26 to 28, 39 to 45) are reached by number only.
constexpr CatalogueName kFilterNames[] = {
    {1, "Water"},         {2, "Classic"},     {3, "B&W"},         {4, "Vintage"},      {5, "Forest"},
    {6, "Sand"},          {7, "Gold"},        {8, "Sky"},         {9, "Blur"},         {10, "Grass"},
    {11, "Licorice"},     {12, "Basalt"},     {13, "Malachite"},  {14, "Gymnopedies"}, {15, "Creek"},
    {16, "Kyoto"},        {17, "Bluevelvet"}, {18, "Velde"},      {19, "Rosewood"},    {20, "Thames"},
    {21, "Beautiful"},    {22, "Relief"},     {23, "Radialblur"}, {24, "Linearblur"},  {25, "Mask"},
    {29, "Triangle"},     {30, "Neon"},       {31, "Ghost"},      {32, "Swirl"},       {33, "Fisheye"},
    {34, "Wave"},         {35, "Whirlpool"},  {36, "Glitch"},     {37, "TVwall"},      {38, "Videowall"},
    {46, "CustomLookUp"}, {47, "Wipe Down"},  {48, "Wipe Right"}, {49, "Closing"},     {50, "Vertical Open"},
    {51, "Shaking"},
};

// The transitions between clips. Types 26, 38 and 43 have no name.
constexpr CatalogueName kTransitionNames[] = {
    {1, "FadeWhite"},       {2, "FadeBlack"},        {3, "Cross"},
    {4, "Radial"},          {5, "LeftTranslate"},    {6, "RightTranslate"},
    {7, "MotionBlurX"},     {8, "MotionBlurY"},      {9, "GradientBlur"},
    {10, "Circle"},         {11, "Sector"},          {12, "WaterRipple"},
    {13, "RotateBlur"},     {14, "BlurryCross1"},    {15, "BlurryCross2"},
    {16, "BlurryCross3"},   {17, "BlurryCross4"},    {18, "BlurryRoll1"},
    {19, "BlurryRoll2"},    {20, "BlurryRoll3"},     {21, "BlurryRoll4"},
    {22, "ColMerge"},       {23, "ColSplit"},        {24, "ColSplit2"},
    {25, "ColWhisk"},       {27, "CrossShutter1"},   {28, "CrossShutter2"},
    {29, "GridZoomIn"},     {30, "GridZoomOut"},     {31, "MoveRectangle1"},
    {32, "MoveRectangle2"}, {33, "PinWheel"},        {34, "LinearWipe"},
    {35, "LinearWipeDown"}, {36, "LinearWipeRight"}, {37, "SkewLeftMerge"},
    {39, "SkewRightMerge"}, {40, "SkewRightSplit"},  {41, "RowMerge"},
    {42, "RowSplit"},       {44, "RowWhisk"},        {45, "RollAnticlockwise"},
    {46, "RollClockwise"},  {47, "Evaporate1"},      {48, "Evaporate2"},
    {49, "Duplicate"},
};

// Names whose place in the list is their number.
constexpr const char* kEqualiserNames[] = {
    "EQEffectDefault", "EQEffectPop",   "EQEffectDance", "EQEffectBlue",
    "EQEffectClassic", "EQEffectJazz",  "EQEffectSlow",  "EQEffectElectronic",
    "EQEffectRock",    "EQEffectRural", "EQEffectVocal", "EQEffectCustom",
};
constexpr const char* kBasicAnimationNames[] = {
    "BaseTypeNone",        "BaseTypeAlpha",      "BaseTypeToRight",  "BaseTypeToLeft",
    "BaseTypeToUP",        "BaseTypeToDown",     "BaseTypeEnlarge",  "BaseTypeShrink",
    "BaseTypeScrollRight", "BaseTypeScrollLeft", "BaseTypeScrollUp", "BaseTypeScrollDown",
};
constexpr const char* kCycleAnimationNames[] = {
    "CycleTypeNone",      "CycleTypeJumpUp",  "CycleTypePositiveRotateZ", "CycleTypeReverseRotateZ",
    "CycleTypeRotateY",   "CycleTypeRotateX", "CycleTypeSeesaw",          "CycleTypeShake",
    "CycleTypeHeartbeat", "CycleTypeSwing",   "CycleTypeLight",
};
constexpr const char* kScrollDirectionNames[] = {"ScrollDirectionTypeUp", "ScrollDirectionTypeDown",
                                                 "ScrollDirectionTypeLeft", "ScrollDirectionTypeRight"};

// The catalogue's own gains differ from the equaliser's for these presets.
constexpr std::pair<std::int32_t, Gains> kCatalogueGainsOverEqualiser[] = {
    {2, {3, 6, 8, 3, -2, 0, 4, 7, 9, 10}},
    {3, {3, 6, 8, -2, -6, 0, 4, 7, 9, 10}},
};

// The tables are short and looked up when an effect is chosen or loaded, so
// a plain search does.
std::int32_t typeWithName(std::span<const CatalogueName> names, const QString& name)
{
    const auto found = std::ranges::find_if(
        names, [&](const CatalogueName& entry) { return name == QLatin1String(entry.name); });
    return found != names.end() ? found->type : 0;
}

// For the lists whose place is the number.
std::int32_t placeOfName(std::span<const char* const> names, const QString& name)
{
    const auto found =
        std::ranges::find_if(names, [&](const char* entry) { return name == QLatin1String(entry); });
    return found != names.end() ? std::int32_t(found - names.begin()) : 0;
}

} // namespace

std::int32_t QVEffectManager::effectTypeWithName(const QString& name)
{
    return placeOfName(kEqualiserNames, name);
}

std::shared_ptr<QVAudioRenderParameter> QVEffectManager::paramsWithEffectType(std::int32_t type)
{
    Gains gains = QVAudioEffectManager::presetGains(type).value_or(Gains{});
    for (const auto& [preset, own] : kCatalogueGainsOverEqualiser) {
        if (preset == type)
            gains = own;
    }
    auto parameter = std::make_shared<QVAudioRenderParameter>();
    parameter->setAudioPeakEffectType(type);
    parameter->setS31Gain(gains[0]);
    parameter->setS62Gain(gains[1]);
    parameter->setS125Gain(gains[2]);
    parameter->setS250Gain(gains[3]);
    parameter->setS500Gain(gains[4]);
    parameter->setS1KGain(gains[5]);
    parameter->setS2KGain(gains[6]);
    parameter->setS4KGain(gains[7]);
    parameter->setS8KGain(gains[8]);
    parameter->setS16KGain(gains[9]);
    return parameter;
}

std::int32_t QVEffectManager::videoTypeFilterWithName(const QString& name)
{
    return typeWithName(kFilterNames, name);
}

std::int32_t QVEffectManager::transitionTypeWithName(const QString& name)
{
    return typeWithName(kTransitionNames, name);
}

QStringList QVEffectManager::supportedEffectWithType(std::int32_t type)
{
    if (type != kAnimationEffects)
        return {};
    // "CycleTypeNone" is not offered: "BaseTypeNone" already stands for no animation.
    QStringList names;
    for (const char* name : kBasicAnimationNames)
        names << QString::fromLatin1(name);
    for (const char* name : std::span(kCycleAnimationNames).subspan(1))
        names << QString::fromLatin1(name);
    for (const char* name : kScrollDirectionNames)
        names << QString::fromLatin1(name);
    return names;
}

std::int32_t QVEffectManager::basicTypeWithName(const QString& name)
{
    return placeOfName(kBasicAnimationNames, name);
}

std::int32_t QVEffectManager::cycleTypeWithName(const QString& name)
{
    return placeOfName(kCycleAnimationNames, name);
}

} // namespace engine
