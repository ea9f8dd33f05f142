#include "ProjectFixtures.h"
#include "engine/model/QVAnimation.h"
#include "engine/model/QVAspectRatio.h"
#include "engine/model/QVAudioRenderParameter.h"
#include "engine/model/QVContainer.h"

#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

using namespace engine;
using projectfixtures::throughPropertyList;

namespace {

// Writes a dictionary as a property list and reads it back, as a file would.

} // namespace

TEST(QVAspectRatio, SizesByResolutionAndProportion)
{
    EXPECT_EQ(QVAspectRatio().videoSize(), QSizeF(1920, 1920));
    const struct
    {
        std::int64_t resolution;
        std::int64_t aspect;
        double customAspect;
        QSizeF size;
    } cases[] = {
        {5, 2, 1, {1920, 1080}},         {5, 3, 1, {1080, 1920}},    {4, 6, 1, {720, 1080}},
        {4, 0, 0.5, {720, 1440}},        {5, 0, 1.85, {1998, 1080}}, {5, 12, 1.85, {1998, 1080}},
        {1, 4, 1, {320.0 / 3 * 4, 320}}, {2, 5, 1, {480, 640}},      {4, 8, 1, {720, 900}},
        {3, 10, 1, {1260, 540}},         {3, 11, 1, {540, 1260}},    {9, 7, 1, {2160, 2160}},
        {42, -3, 1, {1920, 1920}},       {6, 1, 1, {1200, 1200}},
    };
    for (const auto& c : cases) {
        QVAspectRatio ratio;
        ratio.setResolutionType(c.resolution);
        ratio.setAspectRatioType(c.aspect);
        ratio.setCustomAspect(c.customAspect);
        EXPECT_EQ(ratio.videoSize(), c.size) << c.resolution << " " << c.aspect << " " << c.customAspect;
    }
}

TEST(QVAspectRatio, CustomSizeAndPresets)
{
    QVAspectRatio ratio;
    ratio.setCustomVideoSize({640, 360});
    ratio.setIsCustomVideoSize(true);
    EXPECT_EQ(ratio.videoSize(), QSizeF(640, 360));
    ratio.setAspectRatioType(12);
    EXPECT_FALSE(ratio.isCustomVideoSize());
    ratio.setIsCustomVideoSize(true);
    ratio.setResolutionType(0);
    EXPECT_FALSE(ratio.isCustomVideoSize());

    QVAspectRatio preset;
    preset.setVideoCreatSizeType(1);
    EXPECT_EQ(preset.videoSize(), QSizeF(1440, 1080));
    EXPECT_EQ(QVAspectRatio::fetchSizeWithCreatType(1), QSizeF(1600, 1200));
    preset.setVideoCreatSizeType(0);
    EXPECT_EQ(preset.videoSize(), QSizeF(1080, 1920));
    preset.setVideoCreatSizeType(7);
    EXPECT_EQ(preset.videoSize(), QSizeF(1080, 1920));
    EXPECT_EQ(preset.videoCreatSizeType(), 7);
    EXPECT_EQ(QVAspectRatio::fetchSizeWithCreatType(7), QSizeF(0, 0));
}

TEST(QVAspectRatio, StoredForm)
{
    QVAspectRatio ratio;
    ratio.setResolutionType(5);
    ratio.setAspectRatioType(2);
    ratio.setCustomAspect(1.85);
    ratio.setCustomVideoSize({1280.25, 720});
    const QVariantMap info = throughPropertyList(ratio.aspectRatioInfo());
    EXPECT_EQ(info.value("customVideoSize").toString(), "{1280.250,720.000}");
    EXPECT_EQ(info.value("customScale").toDouble(), 1.85);

    const QVAspectRatio read(info);
    EXPECT_EQ(read.videoSize(), QSizeF(1920, 1080));
    EXPECT_EQ(read.customVideoSize(), QSizeF(1280.25, 720));
    EXPECT_EQ(read.customAspect(), double(1.85f));
    EXPECT_EQ(read.baseWidth(), 1920);

    // The flag is applied after the resolution code that would clear it.
    const QVAspectRatio custom(QVariantMap{{"isCustomVideoSize", true}, {"resolutionType", 0}});
    EXPECT_TRUE(custom.isCustomVideoSize());
}

TEST(QVAspectRatio, MissingValuesNeverMakeAnEmptyFrame)
{
    // A record without a base width or proportion keeps the defaults instead
    // of a zero-wide frame or a division by zero.
    const QVAspectRatio read(QVariantMap{{"resolutionType", 0}, {"aspectRatioType", 0}});
    EXPECT_EQ(read.baseWidth(), 1920);
    EXPECT_EQ(read.videoSize(), QSizeF(1920, 1920));
    EXPECT_EQ(read.customVideoSize(), QSizeF(0, 0));

    QVAspectRatio zero;
    zero.setCustomAspect(0);
    EXPECT_EQ(zero.videoSize(), QSizeF(1920, 1920));
}

TEST(QVAspectRatio, CopyKeepsTheCustomFlagLast)
{
    QVAspectRatio ratio;
    ratio.setAspectRatioType(12);
    ratio.setIsCustomVideoSize(true);
    ratio.setVideoCreatSizeType(2);
    ratio.setIsCustomVideoSize(true);
    const auto copy = ratio.copy();
    EXPECT_TRUE(copy->isCustomVideoSize());
    EXPECT_EQ(copy->videoCreatSizeType(), 0);
    EXPECT_EQ(copy->aspectRatioType(), ratio.aspectRatioType());
}

TEST(QVAnimation, DerivedKind)
{
    QVAnimation fresh;
    fresh.setAnimationType(2);
    EXPECT_EQ(fresh.animationType(), 2); // special text type 0 is not "none"

    QVAnimation cycle;
    cycle.setAnimationType(2);
    cycle.setSpecialTextType(5);
    EXPECT_EQ(cycle.animationType(), 2);

    QVAnimation none;
    none.setAnimationType(1);
    none.setSpecialTextType(QVAnimation::kNoSpecialText);
    EXPECT_EQ(none.animationType(), 0);
    EXPECT_EQ(none.animationInfo().value("animationType").toInt(), 0);
    EXPECT_EQ(none.copy()->animationType(), 0);
    none.setInAnimationTypeBaseType(3);
    EXPECT_EQ(none.animationType(), 1);
}

TEST(QVAnimation, StoredForm)
{
    QVAnimation animation;
    animation.setAnimationType(1);
    animation.setInAnimationTypeBaseType(4);
    animation.setOutAnimationTypeBaseType(6);
    animation.setIsEntrance(true);
    animation.setInAnimationDuration(0.7);
    animation.setIntervalDuration(0.25);
    const QVAnimation read(throughPropertyList(animation.animationInfo()));
    EXPECT_EQ(read.animationType(), 1);
    EXPECT_EQ(read.inAnimationTypeBaseType(), 4);
    EXPECT_EQ(read.outAnimationTypeBaseType(), 6);
    EXPECT_TRUE(read.isEntrance());
    EXPECT_EQ(read.inAnimationDuration(), 0.7);
    EXPECT_EQ(read.intervalDuration(), 0.25);
    EXPECT_EQ(read.outAnimationDuration(), 1.0);

    const QVAnimation bare{QVariantMap{}};
    EXPECT_EQ(bare.inAnimationDuration(), 0);
    EXPECT_EQ(bare.cycleAnimationDuration(), 0);
    EXPECT_EQ(bare.specialTextDuration(), 0);
}

TEST(QVAnimation, Progress)
{
    QVAnimation loop;
    loop.setCycleAnimationDuration(1.0);
    loop.setIntervalDuration(0.5);
    EXPECT_NEAR(loop.cycleProgress(3.2), 0.2, 1e-9);
    EXPECT_EQ(loop.cycleProgress(1.2), 1.0); // in the pause

    QVAnimation inOut;
    inOut.setInAnimationDuration(2);
    inOut.setOutAnimationDuration(1);
    EXPECT_EQ(inOut.entranceProgress(0.5), 0.25);
    EXPECT_FALSE(inOut.entranceProgress(2.5));
    EXPECT_FALSE(inOut.exitProgress(5, 10));
    EXPECT_EQ(inOut.exitProgress(9.5, 10), 0.5);

    QVAnimation special;
    special.setSpecialTextDuration(2);
    EXPECT_EQ(special.specialTextProgress(1), 0.5);
    EXPECT_EQ(special.specialTextProgress(5), 1.0);

    // Zero durations from a bare record finish at once.
    const QVAnimation bare{QVariantMap{}};
    EXPECT_EQ(bare.entranceProgress(0), 1.0);
    EXPECT_EQ(bare.cycleProgress(0.3), 1.0);
    EXPECT_EQ(bare.specialTextProgress(0.3), 1.0);
}

TEST(QVContainer, StoredForm)
{
    QVContainer container;
    container.setIndex(3);
    EXPECT_EQ(container.containerInfo(), (QVariantMap{{"index", 3}}));
    container.setTitle("Intro");
    container.setDescribe("first");
    const QVContainer read(throughPropertyList(container.containerInfo()));
    EXPECT_EQ(read.index(), 3);
    EXPECT_EQ(read.title(), "Intro");
    EXPECT_EQ(read.describe(), "first");
    EXPECT_EQ(read.copy()->title(), "Intro");
}

TEST(QVAudioRenderParameter, RoundTripAndDefaults)
{
    QVAudioRenderParameter parameter;
    parameter.setEnableEQFilter(true);
    parameter.setS250Gain(-6.5f);
    parameter.setS8KGain(4.25f);
    parameter.setS16KGain(12);
    parameter.setEnablePitchShift(true);
    parameter.setShiftDegree(-3.5f);
    parameter.setEnableDenoise(true);
    parameter.setDenoiseLevel(3);
    parameter.setAudioPeakEffectType(QVAudioRenderParameter::kEQEffectCustom);

    const QVariantMap info = throughPropertyList(parameter.parameterInfo());
    EXPECT_EQ(info.size(), 16);
    const QVAudioRenderParameter read(info);
    EXPECT_TRUE(read.enableEQFilter());
    EXPECT_EQ(read.s250Gain(), -6.5f);
    EXPECT_EQ(read.s8KGain(), 4.25f);
    EXPECT_EQ(read.gains(), parameter.gains());
    EXPECT_TRUE(read.enablePitchShift());
    EXPECT_EQ(read.shiftDegree(), -3.5f);
    EXPECT_TRUE(read.enableDenoise());
    EXPECT_EQ(read.denoiseLevel(), 3);
    EXPECT_EQ(read.audioPeakEffectType(), 11);
    EXPECT_EQ(read.copy()->gains(), parameter.gains());

    const QVAudioRenderParameter empty{QVariantMap{}};
    EXPECT_EQ(empty.parameterInfo(), QVAudioRenderParameter().parameterInfo());
    const QVAudioRenderParameter loose(QVariantMap{{"denoiseLevel", 2.7}, {"enableDenoise", 1}});
    EXPECT_EQ(loose.denoiseLevel(), 2);
    EXPECT_TRUE(loose.enableDenoise());
}
