#include "ProjectFixtures.h"
#include "engine/model/QVKeyFramesPoint.h"
#include "engine/model/QVTransition.h"

#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

using namespace engine;
using projectfixtures::throughPropertyList;

TEST(QVKeyFramesPoint, SurvivesThePropertyList)
{
    QVKeyFramesPoint point;
    point.setTime(0.1);
    point.setValue(2.5);
    point.setValuePoint({0.25, -3});
    point.setValueRect({1, 2, 30.5, 40});
    point.setKeyFramesPointType(QVKeyFramesPoint::TransformType | QVKeyFramesPoint::TailorType |
                                QVKeyFramesPoint::AudioType);
    point.transform()->setAnchor({0.5, 0.5});
    point.transform()->setPosition({100, 200});
    point.transform()->setScale({1.5, 1.5});
    point.transform()->setRotate(90);
    point.transform()->setOpacity(0.3);
    point.tailor()->setTailor({0, 0.1, 0.9, 0.8});
    point.audio()->setVolume(0.7);

    const QVKeyFramesPoint back(throughPropertyList(point.keyFramesPointInfo()));
    EXPECT_EQ(back.time(), 0.1);
    EXPECT_EQ(back.value(), 2.5);
    EXPECT_EQ(back.valuePoint(), QPointF(0.25, -3));
    EXPECT_EQ(back.valueRect(), QRectF(1, 2, 30.5, 40));
    EXPECT_EQ(back.keyFramesPointType(), 7);
    EXPECT_EQ(back.transform()->anchor(), QPointF(0.5, 0.5));
    EXPECT_EQ(back.transform()->position(), QPointF(100, 200));
    EXPECT_EQ(back.transform()->scale(), QPointF(1.5, 1.5));
    EXPECT_EQ(back.transform()->rotate(), 90);
    EXPECT_EQ(back.transform()->opacity(), 0.3);
    // The crop is a text of three decimals, read in single precision.
    EXPECT_EQ(back.tailor()->tailor(), QRectF(0, double(0.1f), double(0.9f), double(0.8f)));
    EXPECT_EQ(back.audio()->volume(), 0.7);
}

TEST(QVKeyFramesPoint, DamagedDictionariesReadAsZeros)
{
    // Missing sub-dictionaries still give sub-records; wrong types read as zero.
    const QVKeyFramesPoint empty{QVariantMap{}};
    ASSERT_TRUE(empty.transform() && empty.tailor() && empty.audio());
    EXPECT_EQ(empty.transform()->opacity(), 0);

    const QVKeyFramesPoint wrong{QVariantMap{{"time", QVariantList{1, 2}},
                                             {"transform", "not a dictionary"},
                                             {"tailor", QVariantMap{{"tailor", "{1,2,3}"}}},
                                             {"rect", QVariantMap{{"x", 1}}}}};
    EXPECT_EQ(wrong.time(), 0);
    ASSERT_TRUE(wrong.transform());
    EXPECT_EQ(wrong.tailor()->tailor(), QRectF());
    EXPECT_EQ(wrong.valueRect(), QRectF());
}

TEST(QVKeyFramesPoint, CopySharesSubRecordsButSubRecordCopiesDoNot)
{
    QVKeyFramesPoint point;
    point.setTime(2);
    const auto copy = point.copy();
    EXPECT_EQ(copy->time(), 2);
    copy->transform()->setOpacity(0.25);
    EXPECT_EQ(point.transform()->opacity(), 0.25);
    copy->setTime(3);
    EXPECT_EQ(point.time(), 2);

    const auto transform = point.transform()->copy();
    transform->setOpacity(1);
    EXPECT_EQ(point.transform()->opacity(), 0.25);
    const auto tailor = point.tailor()->copy();
    tailor->setTailor({1, 1, 1, 1});
    EXPECT_EQ(point.tailor()->tailor(), QRectF());
}

TEST(QVTransition, DictionaryRoundTripAndCopy)
{
    QVTransition transition;
    transition.setTransitionType(34);
    transition.setDuration(0.3);
    transition.setSourceLocationType(QVTransition::HeadOfShared);
    transition.setIndex(4);

    const QVTransition back(throughPropertyList(transition.transitionInfo()));
    EXPECT_EQ(back.transitionType(), 34);
    EXPECT_EQ(back.duration(), 0.3);
    EXPECT_EQ(back.sourceLocationType(), 2);
    EXPECT_EQ(back.index(), 0) << "runtime values are not saved";

    const auto copy = transition.copy();
    EXPECT_EQ(copy->index(), 4);
    EXPECT_EQ(copy->duration(), 0.3);
    EXPECT_EQ(QVTransition(QVariantMap{}).transitionType(), 0);
}
