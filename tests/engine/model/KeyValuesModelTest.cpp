#include "engine/model/KeyValuesModel.h"

#include "ProjectFixtures.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoSource.h"

#include <gtest/gtest.h>

using namespace engine;
using projectfixtures::scalarAt;
using Type = QVKeyFramesParameter::KeyFrameType;

namespace {

QVKeyFramesPointPtr pointAt(double time, QPointF value)
{
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setTime(time);
    point->setValuePoint(value);
    return point;
}

std::shared_ptr<QVAudioSource> audioClip(double duration)
{
    auto source = std::make_shared<QVAudioSource>();
    source->init();
    source->setDuration(duration);
    return source;
}

QVSourcePtr plainClip()
{
    auto source = QVSource::create();
    source->setBaseFrame({100, 50, 640, 360});
    return source;
}

QVKeyFramesParameter& keyFrames(const QVSourcePtr& source)
{
    return *source->parameter()->keyFramesParameter();
}

} // namespace

TEST(KeyValuesModel, InterpolatesVolumeByTheExamples)
{
    const auto source = plainClip();
    keyFrames(source).setAudioLevelArray({scalarAt(0.0, 1.0), scalarAt(2.0, 0.0)});
    EXPECT_DOUBLE_EQ(KeyValuesModel::fetchKeyValue(source, Type::Volume, 1.5), 0.25);
    EXPECT_DOUBLE_EQ(KeyValuesModel::fetchKeyValue(source, Type::Volume, 0.04), 1.0); // same tenth as 0.0 s
    EXPECT_DOUBLE_EQ(KeyValuesModel::fetchKeyValue(source, Type::Volume, 5.0), 0.0);
    EXPECT_EQ(KeyValuesModel::fetchKeyValue(source, 7, 1.0), 0);
    EXPECT_EQ(KeyValuesModel::fetchKeyValue(nullptr, Type::Volume, 1.0), 0);
}

TEST(KeyValuesModel, HoldsBeforeAndAfterAndSingleFrames)
{
    const auto source = plainClip();
    keyFrames(source).setRotateArray({scalarAt(3.0, 45)});
    for (double t : {0.0, 3.0, 10.0})
        EXPECT_EQ(KeyValuesModel::fetchKeyValue(source, Type::Rotate, t), 45);

    keyFrames(source).setOpacityArray({scalarAt(1.0, 0.2), scalarAt(2.0, 0.6), scalarAt(4.0, 1.0)});
    EXPECT_DOUBLE_EQ(KeyValuesModel::fetchKeyValue(source, Type::Opacity, 0.5), 0.2);
    EXPECT_DOUBLE_EQ(KeyValuesModel::fetchKeyValue(source, Type::Opacity, 3.0), 0.8);
    EXPECT_DOUBLE_EQ(KeyValuesModel::fetchKeyValue(source, Type::Opacity, 9.0), 1.0);

    keyFrames(source).setPositionArray({pointAt(0, {0, 0}), pointAt(2, {100, -50})});
    EXPECT_EQ(KeyValuesModel::fetchKeyValuePoint(source, Type::Position, 1.0), QPointF(50, -25));
    auto crop = std::make_shared<QVKeyFramesPoint>();
    crop->setValueRect({0, 0, 1, 1});
    auto later = std::make_shared<QVKeyFramesPoint>();
    later->setTime(2);
    later->setValueRect({0.5, 0.5, 0.5, 0.5});
    keyFrames(source).setTailorArray({crop, later});
    EXPECT_EQ(KeyValuesModel::fetchKeyValueRect(source, Type::Tailor, 1.0), QRectF(0.25, 0.25, 0.75, 0.75));
}

TEST(KeyValuesModel, StaticValuesWithoutKeyFrames)
{
    const auto source = plainClip();
    source->parameter()->setAnchorPoint({3, 4});
    source->parameter()->setRotate(30);
    source->parameter()->setOpacity(0.5f);
    source->parameter()->setVolume(0.8f);
    source->setScalePoint({2, 3});
    source->parameter()->renderParameter()->cropFilter()->setCropRect({0.1, 0.2, 0.3, 0.4});
    EXPECT_EQ(KeyValuesModel::fetchKeyValuePoint(source, Type::Anchor, 1), QPointF(3, 4));
    EXPECT_EQ(KeyValuesModel::fetchKeyValuePoint(source, Type::Position, 1), QPointF(100, 50));
    EXPECT_EQ(KeyValuesModel::fetchKeyValuePoint(source, Type::Scale, 1), QPointF(2, 3));
    EXPECT_EQ(KeyValuesModel::fetchKeyValue(source, Type::Rotate, 1), 30);
    EXPECT_EQ(KeyValuesModel::fetchKeyValue(source, Type::Opacity, 1), 0.5);
    EXPECT_FLOAT_EQ(KeyValuesModel::fetchKeyValue(source, Type::Volume, 1), 0.8f);
    EXPECT_EQ(KeyValuesModel::fetchKeyValueRect(source, Type::Tailor, 1), QRectF(0.1, 0.2, 0.3, 0.4));

    const QVariantMap values = KeyValuesModel::fetchKeySource(source, 1);
    EXPECT_EQ(values.value("position").toPointF(), QPointF(100, 50));
    EXPECT_EQ(values.value("rotation").toDouble(), 30);
    const auto snapshot = KeyValuesModel::fetchKeyFramesWithSource(source, 1);
    EXPECT_EQ(snapshot->transform()->scale(), QPointF(2, 3));
    EXPECT_EQ(snapshot->tailor()->tailor(), QRectF(0.1, 0.2, 0.3, 0.4));
    EXPECT_FLOAT_EQ(snapshot->audio()->volume(), 0.8f);
    EXPECT_EQ(snapshot->time(), 0);
    EXPECT_EQ(snapshot->keyFramesPointType(), 0);
}

TEST(KeyValuesModel, RotationIsZeroInCropState)
{
    const auto project = QVProject::create();
    const auto source = plainClip();
    source->setProject(project);
    keyFrames(source).setRotateArray({scalarAt(0, 90)});
    project->viewStateForViews().isCropState = true;
    EXPECT_EQ(KeyValuesModel::fetchKeyValue(source, Type::Rotate, 0), 0);
    project->viewStateForViews().isCropState = false;
    EXPECT_EQ(KeyValuesModel::fetchKeyValue(source, Type::Rotate, 0), 90);
}

TEST(KeyValuesModel, FadesTheVolumeOfSoundClips)
{
    const auto audio = audioClip(10);
    audio->parameter()->setVolume(0.8f);
    audio->setAudioHeadTransitionDuration(2);
    EXPECT_NEAR(KeyValuesModel::fetchKeyValue(audio, Type::Volume, 1.0), 0.4, 1e-6);
    EXPECT_NEAR(KeyValuesModel::fetchKeyValue(audio, Type::Volume, 5.0), 0.8, 1e-6);
    audio->setAudioTailTransitionDuration(4);
    EXPECT_NEAR(KeyValuesModel::fetchKeyValue(audio, Type::Volume, 9.0), 0.2, 1e-6);

    // With key frames the interpolated value is faded, the key frame's own
    // tenth is not.
    keyFrames(audio).setAudioLevelArray({scalarAt(0, 1.0), scalarAt(4, 0.2)});
    EXPECT_NEAR(KeyValuesModel::fetchKeyValue(audio, Type::Volume, 0.5), 0.9 * 0.25, 1e-6);
    EXPECT_NEAR(KeyValuesModel::fetchKeyValue(audio, Type::Volume, 0.02), 1.0, 1e-6);

    // Opacity of a video clip with a fade-in is never faded.
    auto video = std::make_shared<QVVideoSource>();
    video->init();
    video->setDuration(10);
    video->setAudioHeadTransitionDuration(2);
    keyFrames(video).setOpacityArray({scalarAt(0, 1.0), scalarAt(4, 0.2)});
    EXPECT_NEAR(KeyValuesModel::fetchKeyValue(video, Type::Opacity, 0.5), 0.9, 1e-6);
    video->parameter()->setVolume(1.0f);
    EXPECT_NEAR(KeyValuesModel::fetchKeyValue(video, Type::Volume, 0.5), 0.25, 1e-6);
    // Other kinds are never faded.
    EXPECT_EQ(KeyValuesModel::fadeFactor(*plainClip(), 0.1), 1);
}

TEST(KeyValuesModel, RecordsSingleProperties)
{
    const auto source = plainClip();
    auto& frames = keyFrames(source);
    // Without key frames the value becomes the static one.
    KeyValuesModel::setKeyFrameParameterWithValue(QPointF(10, 20), source, Type::Position, 1.0, false);
    EXPECT_TRUE(frames.positionArray().isEmpty());
    EXPECT_EQ(source->baseFrame(), QRectF(10, 20, 640, 360));
    KeyValuesModel::setKeyFrameParameterWithValue(0.5, source, Type::Opacity, 1.0, false);
    EXPECT_EQ(source->parameter()->opacity(), 0.5f);

    // Forced, the first key frame; later ones in the same tenth replace it.
    KeyValuesModel::setKeyFrameParameterWithValue(QPointF(1, 1), source, Type::Position, 1.0, true);
    ASSERT_EQ(frames.positionArray().size(), 1);
    const auto replacement =
        KeyValuesModel::setKeyFrameParameterWithValue(QPointF(2, 2), source, Type::Position, 1.02, false);
    ASSERT_EQ(frames.positionArray().size(), 1);
    EXPECT_EQ(frames.positionArray()[0], replacement);
    EXPECT_EQ(frames.positionArray()[0]->time(), 1.02);
    KeyValuesModel::setKeyFrameParameterWithValue(QPointF(0, 0), source, Type::Position, 0.2, false);
    EXPECT_EQ(frames.positionArray()[0]->time(), 0.2); // kept in time order

    KeyValuesModel::setKeyFrameParameterWithValue(QRectF(0, 0, 0.5, 0.5), source, Type::Tailor, 2, true);
    EXPECT_EQ(frames.tailorArray()[0]->valueRect(), QRectF(0, 0, 0.5, 0.5));
    KeyValuesModel::setKeyFrameParameterWithValue(QVariant(), source, 8, 2, true);
    EXPECT_EQ(frames.markTimesOfKeyFrame(), QStringList({"0.2", "1.0", "2.0"}));
}

TEST(KeyValuesModel, SourcesWithoutTransformRecordNothing)
{
    const auto source = plainClip();
    source->parameter()->setIsSupportTransform(false);
    source->setScalePoint({2, 2});
    keyFrames(source).setPositionArray({pointAt(0, {0, 0})});
    KeyValuesModel::setKeyFrameParameterWithValue(QPointF(5, 5), source, Type::Position, 1, true);
    EXPECT_EQ(keyFrames(source).positionArray().size(), 1);
    EXPECT_EQ(KeyValuesModel::fetchBeforeRotatePointWithSource(source, 1, true), source->baseFrame());
    auto composite = std::make_shared<QVKeyFramesPoint>();
    KeyValuesModel::setKeyFrameParameterTime(1, source, Type::CompositeTransform, composite, true);
    EXPECT_TRUE(keyFrames(source).keyframePoints().isEmpty());
}

TEST(KeyValuesModel, RectangleBeforeRotation)
{
    const auto source = plainClip();
    source->parameter()->setAnchorPoint({10, 5});
    source->setScalePoint({0.5, 2});
    EXPECT_EQ(KeyValuesModel::fetchBeforeRotatePointWithSource(source, 0, false), QRectF(100, 50, 320, 720));
    EXPECT_EQ(KeyValuesModel::fetchBeforeRotatePointWithSource(source, 0, true), QRectF(90, 45, 320, 720));

    keyFrames(source).setPositionArray({pointAt(0, {0, 0}), pointAt(2, {200, 100})});
    EXPECT_EQ(KeyValuesModel::fetchBeforeRotatePointWithSource(source, 1, false), QRectF(100, 50, 320, 720));

    // A crop keeps part of the rectangle; its y axis runs the other way.
    const auto& crop = source->parameter()->renderParameter()->cropFilter();
    crop->setCropRect({0.25, 0.5, 0.5, 0.25});
    EXPECT_EQ(KeyValuesModel::fetchBeforeRotatePointWithSource(source, 0, false), QRectF(0, 0, 320, 720));
    crop->setCropType(1);
    EXPECT_EQ(KeyValuesModel::fetchBeforeRotatePointWithSource(source, 0, false), QRectF(80, 180, 160, 180));
    EXPECT_EQ(KeyValuesModel::fetchBeforeRotatePointWithSource(nullptr, 0, false), QRectF());
}

TEST(KeyValuesModel, RecordsCompositeKeyFrames)
{
    const auto source = plainClip();
    auto& frames = keyFrames(source);
    auto first = std::make_shared<QVKeyFramesPoint>();
    first->transform()->setPosition({7, 8});
    first->transform()->setScale({1, 1});
    first->transform()->setOpacity(1);
    KeyValuesModel::setKeyFrameParameterTime(1.0, source, Type::CompositeTransform, first, true);
    ASSERT_EQ(frames.keyframePoints().size(), 1);
    EXPECT_EQ(first->keyFramesPointType(), QVKeyFramesPoint::TransformType);
    EXPECT_EQ(first->time(), 1.0);
    for (const auto* list : {&frames.anchorPointArray(), &frames.positionArray(), &frames.rotateArray(),
                             &frames.scaleArray(), &frames.opacityArray()})
        EXPECT_EQ(list->size(), 1);
    EXPECT_EQ(frames.positionArray()[0]->valuePoint(), QPointF(7, 8));

    // Another kind at the same time joins the existing entry and shares its
    // record.
    auto crop = std::make_shared<QVKeyFramesPoint>();
    crop->tailor()->setTailor({0, 0, 0.5, 0.5});
    KeyValuesModel::setKeyFrameParameterTime(1.0, source, Type::CompositeTailor, crop, false);
    ASSERT_EQ(frames.keyframePoints().size(), 1);
    EXPECT_EQ(first->keyFramesPointType(), QVKeyFramesPoint::TransformType | QVKeyFramesPoint::TailorType);
    EXPECT_EQ(first->tailor(), crop->tailor());
    // Without crop key frames and unforced, the crop became the static one.
    EXPECT_TRUE(frames.tailorArray().isEmpty());
    EXPECT_EQ(source->parameter()->renderParameter()->cropFilter()->cropRect(), QRectF(0, 0, 0.5, 0.5));

    auto audio = std::make_shared<QVKeyFramesPoint>();
    audio->audio()->setVolume(0.3);
    KeyValuesModel::setKeyFrameParameterTime(0.5, source, Type::CompositeAudio, audio, false);
    ASSERT_EQ(frames.keyframePoints().size(), 2);
    EXPECT_EQ(frames.keyframePoints()[0], audio);
    EXPECT_EQ(audio->keyFramesPointType(), QVKeyFramesPoint::AudioType);
    EXPECT_EQ(frames.removeKeyframePoint(first, Type::CompositeTransform), true);
    EXPECT_TRUE(frames.positionArray().isEmpty());
    EXPECT_EQ(frames.keyframePoints().size(), 2);
}
