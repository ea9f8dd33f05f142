#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSketchParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/StoredFilterSource.h"

#include "platform/foundation/PropertyList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Writes a dictionary as a property-list file and reads it back.
QVariantMap throughFile(const QVariantMap& info)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("parameter.plist");
    platform::Error error;
    EXPECT_TRUE(platform::PropertyList::write(info, path, platform::PropertyList::Format::Xml, &error))
        << error.message().toStdString();
    return platform::PropertyList::read(path).toMap();
}

QVKeyFramesPointPtr pointAt(double time, double value = 0)
{
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setTime(time);
    point->setValue(value);
    return point;
}

QList<double> timesOf(const QVKeyFramesPointList& list)
{
    QList<double> times;
    for (const auto& point : list)
        times << point->time();
    return times;
}

} // namespace

TEST(QVKeyFramesParameter, FindsEntriesByTenth)
{
    const QVKeyFramesPointList list = {pointAt(1.02, 1), pointAt(1.04, 2), pointAt(3.0, 3), pointAt(0.5, 4)};
    EXPECT_EQ(QVKeyFramesParameter::currentParameterWithCurrentTime(1.0, list), list[0]);
    EXPECT_FALSE(QVKeyFramesParameter::currentParameterWithCurrentTime(2.0, list));
    // 1.96 s reads as "00:00:01.10" and matches neither 2.0 s nor 1.9 s.
    EXPECT_FALSE(QVKeyFramesParameter::currentParameterWithCurrentTime(2.0, {pointAt(1.96)}));

    EXPECT_EQ(QVKeyFramesParameter::previousParameterWithCurrentTime(3.0, list), list[1]);
    EXPECT_EQ(QVKeyFramesParameter::previousParameterWithCurrentTime(1.0205, list), list[3]);
    EXPECT_FALSE(QVKeyFramesParameter::previousParameterWithCurrentTime(0.5, list));
    EXPECT_FALSE(QVKeyFramesParameter::previousParameterWithCurrentTime(5, {pointAt(-1), pointAt(-3)}));
    EXPECT_EQ(QVKeyFramesParameter::nextParameterWithCurrentTime(1.02, list), list[1]);
    EXPECT_EQ(QVKeyFramesParameter::nextParameterWithCurrentTime(0, list), list[3]);
    EXPECT_FALSE(QVKeyFramesParameter::nextParameterWithCurrentTime(3.0, list));
    const QVKeyFramesPointList ties = {pointAt(2), pointAt(2)};
    EXPECT_EQ(QVKeyFramesParameter::nextParameterWithCurrentTime(1, ties), ties[0]);
    EXPECT_EQ(QVKeyFramesParameter::previousParameterWithCurrentTime(3, ties), ties[0]);
}

TEST(QVKeyFramesParameter, FindsCompositeFramesOnTheFrameGrid)
{
    QVKeyFramesParameter parameter;
    auto crop = pointAt(1.0);
    crop->setKeyFramesPointType(QVKeyFramesPoint::TailorType);
    auto transform = pointAt(1.0);
    transform->setKeyFramesPointType(QVKeyFramesPoint::TransformType);
    parameter.setKeyframePoints({crop, transform});
    EXPECT_EQ(parameter.fetchKeyframePointWithTime(1.01), crop);
    EXPECT_EQ(parameter.fetchKeyframePointWithTime(1.01, QVKeyFramesParameter::CompositeTransform),
              transform);
    EXPECT_FALSE(parameter.fetchKeyframePointWithTime(1.01, QVKeyFramesParameter::CompositeAudio));
    EXPECT_FALSE(parameter.fetchKeyframePointWithTime(1.04)); // the next frame at 30 fps
    EXPECT_EQ(parameter.fetchKeyframePointWithTime(1.04, 10, QVKeyFramesParameter::CompositeAny), crop);
    EXPECT_FALSE(parameter.fetchKeyframePointWithTime(1.0, 30, 7));
    EXPECT_EQ(QVKeyFramesParameter::timeIntervalToString(3723.5f, "%02zi:%02zi:%02zi.%zi", 30),
              "01:02:03.15");
}

TEST(QVKeyFramesParameter, RemovesCompositeFramesByKind)
{
    QVKeyFramesParameter parameter;
    auto point = pointAt(2.0);
    point->setKeyFramesPointType(QVKeyFramesPoint::TransformType | QVKeyFramesPoint::TailorType);
    parameter.setKeyframePoints({point});
    parameter.setTailorArray({pointAt(2.02)});
    parameter.setPositionArray({pointAt(1.0), pointAt(2.04)});
    parameter.setRotateArray({pointAt(2.0)});

    EXPECT_TRUE(parameter.removeKeyframePoint(point, QVKeyFramesParameter::CompositeTransform));
    EXPECT_EQ(point->keyFramesPointType(), QVKeyFramesPoint::TailorType);
    EXPECT_EQ(parameter.keyframePoints().size(), 1);
    EXPECT_EQ(timesOf(parameter.positionArray()), QList<double>{1.0});
    EXPECT_TRUE(parameter.rotateArray().isEmpty());
    EXPECT_EQ(parameter.tailorArray().size(), 1);

    EXPECT_TRUE(parameter.removeKeyframePoint(point, 14)); // no such kind: nothing changes
    EXPECT_EQ(parameter.keyframePoints().size(), 1);

    EXPECT_TRUE(parameter.removeKeyframePoint(point, QVKeyFramesParameter::CompositeTailor));
    EXPECT_TRUE(parameter.keyframePoints().isEmpty());
    EXPECT_TRUE(parameter.tailorArray().isEmpty());
    EXPECT_FALSE(parameter.removeKeyframePoint(point));

    auto audio = pointAt(3.0);
    audio->setKeyFramesPointType(QVKeyFramesPoint::AudioType);
    parameter.setKeyframePoints({audio});
    parameter.setAudioLevelArray({pointAt(3.0)});
    parameter.setOpacityArray({pointAt(3.0)});
    EXPECT_TRUE(parameter.removeKeyframePoint(audio));
    EXPECT_TRUE(parameter.keyframePoints().isEmpty());
    EXPECT_TRUE(parameter.audioLevelArray().isEmpty());
    EXPECT_TRUE(parameter.opacityArray().isEmpty());
}

TEST(QVKeyFramesParameter, ClearingAndMarks)
{
    QVKeyFramesParameter parameter;
    parameter.setPositionArray({pointAt(1.0), pointAt(1.04)});
    parameter.setRotateArray({pointAt(1.0)});
    parameter.setOpacityArray({pointAt(2.5)});
    parameter.setSpeedArray({pointAt(0, 2)});
    EXPECT_EQ(parameter.markTimesOfKeyFrame(), QStringList({"1.0", "2.5"}));

    parameter.removeAllKeyValue();
    EXPECT_TRUE(parameter.positionArray().isEmpty());
    EXPECT_EQ(parameter.opacityArray().size(), 1);
    EXPECT_EQ(parameter.speedArray().size(), 1);
    parameter.clearKeyFrames();
    EXPECT_TRUE(parameter.opacityArray().isEmpty());
    EXPECT_EQ(parameter.speedArray().size(), 1);
}

TEST(QVKeyFramesParameter, RebasesTheSecondPartOfASplit)
{
    QVKeyFramesParameter parameter;
    for (auto* list : {&parameter.keyframePoints(), &parameter.positionArray(), &parameter.audioLevelArray(),
                       &parameter.speedArray()})
        *list = {pointAt(0.5), pointAt(2.0), pointAt(3.0)};
    parameter.updateKeyframePointWithTime(2.0);
    EXPECT_EQ(timesOf(parameter.keyframePoints()), QList<double>({0.0, 1.0}));
    EXPECT_EQ(timesOf(parameter.positionArray()), QList<double>({0.0, 1.0}));
    EXPECT_EQ(timesOf(parameter.audioLevelArray()), QList<double>({0.0, 1.0}));
    EXPECT_EQ(timesOf(parameter.speedArray()), QList<double>({0.5, 2.0, 3.0}));
}

TEST(QVKeyFramesParameter, FileRoundTripAndCopies)
{
    QVKeyFramesParameter parameter;
    auto composite = pointAt(1.1, 0.3);
    composite->setKeyFramesPointType(QVKeyFramesPoint::TransformType);
    composite->transform()->setOpacity(0.5);
    parameter.setKeyframePoints({composite});
    auto position = pointAt(0.1);
    position->setValuePoint({12.5, -3});
    parameter.setPositionArray({position, pointAt(2.0)});
    auto crop = pointAt(0.7);
    crop->setValueRect({0.1, 0.2, 0.5, 0.5});
    parameter.setTailorArray({crop});
    parameter.setSpeedArray({pointAt(0, 2)});
    parameter.setIsShowKeyFrames(true);

    const QVariantMap info = throughFile(parameter.parameterInfo());
    EXPECT_EQ(info.size(), 9);
    const QVKeyFramesParameter read(info);
    ASSERT_EQ(read.positionArray().size(), 2);
    EXPECT_EQ(read.positionArray()[0]->time(), 0.1);
    EXPECT_EQ(read.positionArray()[0]->valuePoint(), QPointF(12.5, -3));
    EXPECT_EQ(read.keyframePoints()[0]->value(), 0.3);
    EXPECT_EQ(read.keyframePoints()[0]->keyFramesPointType(), QVKeyFramesPoint::TransformType);
    EXPECT_EQ(read.tailorArray()[0]->valueRect(), crop->valueRect());
    EXPECT_EQ(read.speedArray()[0]->value(), 2);
    EXPECT_TRUE(read.anchorPointArray().isEmpty());
    EXPECT_FALSE(read.isShowKeyFrames());

    // Damaged entries are skipped; missing keys leave lists empty.
    const QVKeyFramesParameter damaged(
        QVariantMap{{"positionKeyFrame", QVariantList{42, "x", QVariantMap{}}}});
    EXPECT_EQ(damaged.positionArray().size(), 1);
    EXPECT_TRUE(QVKeyFramesParameter::convertStringToValue({}).isEmpty());

    const auto copy = parameter.copy();
    EXPECT_NE(copy->positionArray()[0], parameter.positionArray()[0]);
    EXPECT_EQ(copy->positionArray()[0]->valuePoint(), QPointF(12.5, -3));
    EXPECT_EQ(copy->keyframePoints()[0]->transform(), composite->transform()); // sub-records shared
    EXPECT_FALSE(copy->isShowKeyFrames());
}

TEST(QVRenderParameter, DictionaryForm)
{
    QVRenderParameter parameter;
    EXPECT_EQ(parameter.highlight(), 1.0);
    EXPECT_EQ(parameter.colorTemp(), 5000);
    EXPECT_EQ(parameter.cropFilter()->cropRect(), QRectF(0, 0, 1, 1));
    QVariantMap info = parameter.parameterInfo();
    EXPECT_FALSE(info.contains("cropRect"));
    EXPECT_FALSE(info.contains("cropBeforeBaseFrame"));

    parameter.setIsSupportHue(true);
    parameter.setHue(0.1);
    parameter.setIsSupportColorTemp(2);
    parameter.cropFilter()->setCropType(2);
    parameter.cropFilter()->setCropRect({0.12345, 0, 1, 1});
    parameter.backgroundFilter()->setBlurRadius(12);
    parameter.backgroundFilter()->setColor(QColor(255, 0, 0));
    parameter.setSpecialEffectType(4);
    parameter.filters() << std::make_shared<StoredFilterSource>(
        QVariantMap{{"filterType", 3}, {"intensity", 0.5}});
    info = throughFile(parameter.parameterInfo());
    EXPECT_EQ(info.value("cropRect").toString(), "{0.123,0.000,1.000,1.000}");
    EXPECT_EQ(info.value("backgroundColor").toString(), "#FF0000FF");

    const QVRenderParameter read(info);
    EXPECT_TRUE(read.isSupportHue());
    EXPECT_EQ(read.hue(), double(0.1f));
    EXPECT_EQ(read.isSupportColorTemp(), 1.0);
    EXPECT_EQ(read.highlight(), 1.0);
    EXPECT_EQ(read.cropFilter()->cropType(), 2);
    EXPECT_EQ(read.cropFilter()->cropRect(), QRectF(double(0.123f), 0, 1, 1));
    EXPECT_EQ(read.backgroundFilter()->blurRadius(), 12);
    EXPECT_EQ(read.backgroundFilter()->color(), QColor(255, 0, 0));
    EXPECT_EQ(read.specialEffectType(), 4);
    ASSERT_EQ(read.filters().size(), 1);
    EXPECT_EQ(read.filters()[0]->filterParameterInfo(), parameter.filters()[0]->filterParameterInfo());
}

TEST(QVRenderParameter, ReadingRules)
{
    const QVRenderParameter mirror(QVariantMap{{"isMirror", true}, {"mirrorType", 2}});
    EXPECT_EQ(mirror.mirrorType(), 1);
    EXPECT_FALSE(mirror.isSupportHue());
    EXPECT_EQ(mirror.highlight(), 0);
    EXPECT_EQ(mirror.colorTemp(), 0);
    EXPECT_EQ(mirror.cropFilter()->cropRect(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(mirror.cropFilter()->cropBeforeBaseFrame(), QRectF());

    const QVRenderParameter older(QVariantMap{
        {"specialEffect", 5},
        {"filterType", 12},
        {"filters", QVariantList{QVariantMap{{"filterType", 1}}, QVariantMap{{"filterType", 2}}}}});
    EXPECT_EQ(older.specialEffectType(), 5);
    ASSERT_EQ(older.filters().size(), 3);
    EXPECT_EQ(older.filters()[0]->filterParameterInfo().value("filterType").toInt(), 12);

    QVRenderParameter bits;
    bits.setMirrorType(1);
    bits.setIsVerticalMirror(true);
    EXPECT_EQ(bits.mirrorType(), 3);
    bits.setIsHorizontalMirror(false);
    EXPECT_EQ(bits.mirrorType(), 2);

    bits.backgroundFilter()->setImage(QImage(4, 4, QImage::Format_RGB32));
    bits.removeBGFilter()->setColor(Qt::green);
    const auto copy = bits.copy();
    EXPECT_EQ(copy->mirrorType(), 2);
    EXPECT_NE(copy->cropFilter(), bits.cropFilter());
    EXPECT_TRUE(copy->backgroundFilter()->image().isNull());
    EXPECT_FALSE(copy->removeBGFilter()->color().isValid());
}

TEST(QVSketchParameter, DictionaryForm)
{
    QVSketchParameter sketch;
    EXPECT_EQ(sketch.parameterInfo().value("brushColor").toString(), "#000000FF");
    sketch.setBrushSize(7.5);
    sketch.setBrushType(3);
    const QVSketchParameter read(throughFile(sketch.parameterInfo()));
    EXPECT_EQ(read.brushSize(), 7.5);
    EXPECT_EQ(read.brushType(), 3);
    EXPECT_EQ(read.brushOpacity(), 1.0);
    EXPECT_EQ(read.brushColor(), QColor(Qt::black));

    const QVSketchParameter bare(QVariantMap{{"brushColor", "#12345"}});
    EXPECT_FALSE(bare.brushColor().isValid());
    EXPECT_EQ(bare.brushSize(), 0);
    EXPECT_FALSE(bare.parameterInfo().contains("brushColor"));
}

TEST(QVSourceParameter, FreshRecordRoundTrip)
{
    QVSourceParameter fresh;
    EXPECT_EQ(fresh.speed(), 1.0);
    EXPECT_TRUE(fresh.keyFramesParameter()->speedArray().isEmpty());

    const QVariantMap info = throughFile(fresh.parameterInfo());
    for (const char* key :
         {"anchorPoint", "rotate", "opacity", "isSupportFilter", "isSupportTransform",
          "isSupportAnimationText", "isMute", "isEffect", "speed", "volume", "brushColor", "brushSize",
          "brushOpacity", "brushType", "speeds", "hue", "textFontName", "s8KGain"})
        EXPECT_TRUE(info.contains(key)) << key;
    EXPECT_FALSE(info.contains("customParameter"));
    EXPECT_EQ(info.value("anchorPoint").toString(), "{0, 0}");

    const QVSourceParameter read(info);
    EXPECT_EQ(read.parameterInfo().value("opacity"), fresh.parameterInfo().value("opacity"));
    EXPECT_TRUE(read.isSupportTransform());
    EXPECT_TRUE(read.isEffect());
    EXPECT_FALSE(read.isMute());
    ASSERT_EQ(read.keyFramesParameter()->speedArray().size(), 1);
    EXPECT_EQ(read.keyFramesParameter()->speedArray()[0]->time(), 0);
    EXPECT_EQ(read.keyFramesParameter()->speedArray()[0]->value(), 1.0);
}

TEST(QVSourceParameter, ValuesSurviveTheFile)
{
    QVSourceParameter parameter;
    parameter.setAnchorPoint({0.25, 0.75});
    parameter.setRotate(45);
    parameter.setOpacity(0.5f);
    parameter.setVolume(0.8f);
    parameter.setIsMute(true);
    parameter.setIsSupportFilter(false);
    parameter.setCustomParameter(QVariantMap{{"panel", "shape"}, {"corner", 4}});
    parameter.setSpeed(2.0);
    parameter.textParameter()->setKern(3);
    parameter.audioRenderParameter()->setS250Gain(-2);
    parameter.renderParameter()->setIsSupportContrast(true);
    const QVSourceParameter read(throughFile(parameter.parameterInfo()));
    EXPECT_EQ(read.anchorPoint(), QPointF(0.25, 0.75));
    EXPECT_EQ(read.rotate(), 45);
    EXPECT_EQ(read.opacity(), 0.5f);
    EXPECT_EQ(read.volume(), 0.8f);
    EXPECT_TRUE(read.isMute());
    EXPECT_FALSE(read.isSupportFilter());
    EXPECT_EQ(read.customParameter(), parameter.customParameter());
    EXPECT_EQ(read.speed(), 2.0);
    EXPECT_EQ(read.textParameter()->kern(), 3);
    EXPECT_EQ(read.audioRenderParameter()->s250Gain(), -2);
    EXPECT_TRUE(read.renderParameter()->isSupportContrast());
}

TEST(QVSourceParameter, DamagedFilesKeepAPlayableClip)
{
    // Missing flags read as off; a missing speed, volume or opacity keeps 1
    // instead of stopping, silencing or hiding the clip.
    const QVariantMap speeds{{"speeds", QVariantList{QVariantMap{{"time", 0}, {"value", 3}},
                                                     QVariantMap{{"time", 2}, {"value", 0.5}}}}};
    const QVSourceParameter read(speeds);
    EXPECT_FALSE(read.isSupportFilter());
    EXPECT_FALSE(read.isSupportTransform());
    EXPECT_EQ(read.speed(), 1.0);
    EXPECT_EQ(read.volume(), 1.0f);
    EXPECT_EQ(read.opacity(), 1.0f);
    EXPECT_EQ(read.keyFramesParameter()->speedArray().size(), 2);

    const QVSourceParameter zero(QVariantMap{{"speed", 0}, {"volume", 0}, {"opacity", 0}});
    EXPECT_EQ(zero.speed(), 1.0);
    EXPECT_EQ(zero.volume(), 0.0f); // a stored silence is kept
    EXPECT_EQ(zero.opacity(), 0.0f);
}

TEST(QVSourceParameter, SpeedChanges)
{
    QVSourceParameter parameter;
    QList<std::pair<float, float>> calls;
    double duration = 10;
    parameter.setChangedSpeedHandler([&](float oldSpeed, float newSpeed) {
        calls << std::make_pair(oldSpeed, newSpeed);
        duration = oldSpeed * duration / newSpeed;
    });
    parameter.setSpeed(1.0);
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_EQ(parameter.keyFramesParameter()->speedArray().size(), 1);
    EXPECT_EQ(parameter.keyFramesParameter()->speedArray()[0]->value(), 1.0);

    parameter.setSpeed(2.0);
    EXPECT_EQ(calls, (QList<std::pair<float, float>>{{1.0f, 2.0f}}));
    EXPECT_EQ(duration, 5);

    parameter.keyFramesParameter()->speedArray() << pointAt(1, 3) << pointAt(2, 4);
    const auto copy = parameter.copy();
    EXPECT_FALSE(copy->changedSpeedHandler());
    ASSERT_EQ(copy->keyFramesParameter()->speedArray().size(), 1);
    EXPECT_EQ(copy->keyFramesParameter()->speedArray()[0]->value(), 2.0);
    EXPECT_NE(copy->renderParameter(), parameter.renderParameter());
}
