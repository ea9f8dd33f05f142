#include "engine/render/QVCustomLookupFilter.h"
#include "engine/render/QVFilterSource.h"
#include "engine/render/QVLightNessFilter.h"
#include "engine/render/QVLinearBlurFilter.h"
#include "engine/render/QVMaskFilter.h"
#include "engine/render/QVMosaicFilter.h"
#include "engine/render/QVRadialBlurFilter.h"
#include "engine/render/QVVideoEffectFilter.h"
#include "engine/render/RenderPipelineInstallation.h"

#include "engine/model/QVProject.h"
#include "engine/model/QVRenderParameter.h"
#include "platform/foundation/PropertyList.h"
#include "support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace engine;

namespace {

template <class Kind> std::shared_ptr<Kind> recordKindOf(const QVFilterSourcePtr& source)
{
    return std::dynamic_pointer_cast<Kind>(source);
}

// The record as the project file stores it: written to a property list and
// read back, so that number types pass through the file's forms.
QVariantMap throughFile(const QVariantMap& record)
{
    return platform::PropertyList::fromData(platform::PropertyList::toData(record)).toMap();
}

QVFilterSourcePtr reloaded(const QVFilterSourcePtr& source)
{
    return QVFilterSource::filterWithParameter(throughFile(source->filterParameter()));
}

} // namespace

TEST(FilterSourceRecord, BaseRecordReadsTimesAsSavedAndLooksInSinglePrecision)
{
    const auto source = QVFilterSource::filterWithParameter({{"filterType", 12},
                                                             {"startTime", 0.1},
                                                             {"duration", 2.5},
                                                             {"trackIndex", 3},
                                                             {"intensity", 0.3},
                                                             {"aspectRatio", 1.5},
                                                             {"sourceID", "F1"}});
    EXPECT_EQ(typeid(*source), typeid(QVFilterSource));
    EXPECT_EQ(source->filterType(), 12);
    EXPECT_EQ(source->startTime(), 0.1);
    EXPECT_EQ(source->duration(), 2.5);
    EXPECT_EQ(source->trackIndex(), 3);
    EXPECT_EQ(source->intensity(), 0.3f);
    EXPECT_EQ(source->aspectRatio(), 1.5f);
    EXPECT_EQ(source->sourceID(), "F1");
    EXPECT_EQ(source->sourceType(), QVSource::FilterSource);
    EXPECT_EQ(source->storedSourceType(), QVSource::FilterSource);

    const auto back = reloaded(source);
    EXPECT_EQ(back->filterParameter(), source->filterParameter());
}

TEST(FilterSourceRecord, MissingKeysReadAsZeroAndNoIdentifier)
{
    const auto source = QVFilterSource::filterWithParameter({});
    EXPECT_EQ(typeid(*source), typeid(QVFilterSource));
    EXPECT_EQ(source->filterType(), 0);
    EXPECT_EQ(source->intensity(), 0.0f);
    EXPECT_EQ(source->aspectRatio(), 0.0f);
    EXPECT_TRUE(source->sourceID().isEmpty());
    EXPECT_FALSE(source->filterParameter().contains("sourceID"));

    const auto made = QVFilterSource::filterWithType(5);
    EXPECT_EQ(made->intensity(), 1.0f);
    EXPECT_EQ(made->aspectRatio(), 1.0f);
    EXPECT_EQ(made->startTime(), 0.0);
    EXPECT_FALSE(made->sourceID().isEmpty());
}

TEST(FilterSourceRecord, FactoriesPickTheKindForTheType)
{
    using Check = std::function<bool(const QVFilterSourcePtr&)>;
    const auto is = [](const std::type_info& kind) -> Check {
        return [&kind](const QVFilterSourcePtr& source) { return typeid(*source) == kind; };
    };
    const struct
    {
        int type;
        Check isKind;
    } cases[] = {
        {-1, is(typeid(QVFilterSource))},
        {9, is(typeid(QVFilterSource))},
        {23, is(typeid(QVRadialBlurFilter))},
        {24, is(typeid(QVLinearBlurFilter))},
        {25, is(typeid(QVMaskFilter))},
        {28, is(typeid(QVMosaicFilter))},
        {39, is(typeid(QVLightNessFilter))},
        {40, is(typeid(QVFilterSource))},
        {46, is(typeid(QVCustomLookupFilter))},
        {47, is(typeid(QVVideoEffectFilterOpening01))},
        {48, is(typeid(QVVideoEffectFilterOpening02))},
        {49, is(typeid(QVVideoEffectFilterClosing))},
        {50, is(typeid(QVVideoEffectFilterCrossOpening))},
        {51, is(typeid(QVVideoEffectFilterShaking))},
        {52, is(typeid(QVFilterSource))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto made = QVFilterSource::filterWithType(c.type);
        const auto read = QVFilterSource::filterWithParameter({{"filterType", c.type}});
        EXPECT_TRUE(c.isKind(made));
        EXPECT_TRUE(c.isKind(read));
        EXPECT_EQ(made->filterType(), c.type);
        EXPECT_EQ(read->filterType(), c.type);
        // Only a mosaic read from a record is of the filter sub-kind.
        EXPECT_EQ(made->subType(), 0);
        EXPECT_EQ(read->subType(), c.type == 28 ? QVSource::FilterSubType : 0);
    }
}

TEST(FilterSourceRecord, KindsKeepTheirFieldsThroughRecordAndCopy)
{
    struct Case
    {
        const char* name;
        int type;
        std::function<void(QVFilterSource&)> set;
        std::function<void(const QVFilterSource&)> check;
    };
    const Case cases[] = {
        {"linear blur", 24,
         [](QVFilterSource& s) {
             auto& blur = dynamic_cast<QVLinearBlurFilter&>(s);
             blur.setCenter({0.25, 0.75});
             blur.setAngle(30);
             blur.setWidth(0.5f);
             blur.setStrength(12);
         },
         [](const QVFilterSource& s) {
             const auto& blur = dynamic_cast<const QVLinearBlurFilter&>(s);
             EXPECT_EQ(blur.center(), QPointF(0.25, 0.75));
             EXPECT_EQ(blur.angle(), 30.0f);
             EXPECT_EQ(blur.width(), 0.5f);
             EXPECT_EQ(blur.strength(), 12);
         }},
        {"radial blur", 23,
         [](QVFilterSource& s) {
             auto& blur = dynamic_cast<QVRadialBlurFilter&>(s);
             blur.setCenter({0.1, 0.2});
             blur.setRadius(1.5f);
             blur.setStrength(7);
         },
         [](const QVFilterSource& s) {
             const auto& blur = dynamic_cast<const QVRadialBlurFilter&>(s);
             EXPECT_EQ(blur.center(), QPointF(0.1, 0.2));
             EXPECT_EQ(blur.radius(), 1.5f);
             EXPECT_EQ(blur.strength(), 7);
         }},
        {"mask", 25,
         [](QVFilterSource& s) {
             auto& mask = dynamic_cast<QVMaskFilter&>(s);
             mask.setX(-0.25f);
             mask.setY(0.5f);
             mask.setScaleX(0.3f);
             mask.setScaleY(0.6f);
             mask.setBlurStrength(7);
             mask.setInvertMask(true);
         },
         [](const QVFilterSource& s) {
             const auto& mask = dynamic_cast<const QVMaskFilter&>(s);
             EXPECT_EQ(mask.x(), -0.25f);
             EXPECT_EQ(mask.y(), 0.5f);
             EXPECT_EQ(mask.scaleX(), 0.3f);
             EXPECT_EQ(mask.scaleY(), 0.6f);
             EXPECT_EQ(mask.blurStrength(), 7.0f);
             EXPECT_TRUE(mask.invertMask());
             EXPECT_FALSE(mask.maskImage().isNull());
         }},
        {"mosaic", 28,
         [](QVFilterSource& s) {
             auto& mosaic = dynamic_cast<QVMosaicFilter&>(s);
             mosaic.setStrength(40);
             mosaic.setAlpha(55);
             mosaic.setStartX(0.25f);
             mosaic.setStartY(0.125f);
             mosaic.setWidth(0.5f);
             mosaic.setHeight(0.375f);
             mosaic.setMosaicType(5);
             mosaic.setRotation(45);
             mosaic.setBaseFrame({10, 20, 300, 200});
             mosaic.setScalePoint({1.5, 0.5});
         },
         [](const QVFilterSource& s) {
             const auto& mosaic = dynamic_cast<const QVMosaicFilter&>(s);
             EXPECT_EQ(mosaic.strength(), 40.0f);
             EXPECT_EQ(mosaic.alpha(), 55.0f);
             EXPECT_EQ(mosaic.startX(), 0.25f);
             EXPECT_EQ(mosaic.startY(), 0.125f);
             EXPECT_EQ(mosaic.width(), 0.5f);
             EXPECT_EQ(mosaic.height(), 0.375f);
             EXPECT_EQ(mosaic.mosaicType(), 5);
             EXPECT_EQ(mosaic.rotation(), 45.0f);
             EXPECT_EQ(mosaic.baseFrame(), QRectF(10, 20, 300, 200));
             EXPECT_EQ(mosaic.scalePoint(), QPointF(1.5, 0.5));
         }},
        {"lightness", 39, [](QVFilterSource& s) { dynamic_cast<QVLightNessFilter&>(s).setLightness(-0.5f); },
         [](const QVFilterSource& s) {
             EXPECT_EQ(dynamic_cast<const QVLightNessFilter&>(s).lightness(), -0.5f);
         }},
        {"custom lookup", 46,
         [](QVFilterSource& s) {
             auto& lookup = dynamic_cast<QVCustomLookupFilter&>(s);
             lookup.setWannaLookUpPath("/opt/looks/warm.png");
             lookup.setIntensity(0.25f);
         },
         [](const QVFilterSource& s) {
             const auto& lookup = dynamic_cast<const QVCustomLookupFilter&>(s);
             EXPECT_EQ(lookup.wannaLookUpPath(), "/opt/looks/warm.png");
             EXPECT_EQ(lookup.intensity(), 0.25f);
         }},
        {"timed effect", 50, [](QVFilterSource& s) { s.updateVideoEffectAspectRatio(0.75f); },
         [](const QVFilterSource& s) { EXPECT_EQ(s.aspectRatio(), 0.75f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = QVFilterSource::filterWithType(c.type);
        source->setStartTime(2);
        source->setDuration(3);
        source->setTrackIndex(4);
        c.set(*source);
        c.check(*source);

        const auto back = reloaded(source);
        ASSERT_EQ(typeid(*back), typeid(*source));
        c.check(*back);
        EXPECT_EQ(back->sourceID(), source->sourceID());
        EXPECT_EQ(back->startTime(), 2.0);
        EXPECT_EQ(back->duration(), 3.0);
        EXPECT_EQ(back->trackIndex(), 4);

        const auto copied = std::dynamic_pointer_cast<QVFilterSource>(source->copy());
        ASSERT_TRUE(copied);
        ASSERT_EQ(typeid(*copied), typeid(*source));
        c.check(*copied);
        EXPECT_NE(copied->sourceID(), source->sourceID());
        EXPECT_EQ(copied->filterType(), c.type);
        EXPECT_EQ(copied->startTime(), 2.0);
    }
}

TEST(FilterSourceRecord, MosaicRecordAndDefaults)
{
    const auto mosaic = recordKindOf<QVMosaicFilter>(
        QVFilterSource::filterWithParameter({{"filterType", 28}, {"startX", 0.25}, {"width", 0.5}}));
    ASSERT_TRUE(mosaic);
    EXPECT_EQ(mosaic->startX(), 0.25f);
    EXPECT_EQ(mosaic->width(), 0.5f);
    // Keys the record lacks read as 0, but a record from before the rotation
    // was kept leaves it alone.
    EXPECT_EQ(mosaic->strength(), 0.0f);
    EXPECT_EQ(mosaic->rotation(), 0.0f);

    const auto made = recordKindOf<QVMosaicFilter>(QVFilterSource::filterWithType(28));
    EXPECT_EQ(made->strength(), 32.0f);
    EXPECT_EQ(made->alpha(), 100.0f);
    EXPECT_EQ(made->startX(), 0.1f);
    EXPECT_EQ(made->mosaicType(), 2);
}

TEST(FilterSourceRecord, OlderMaskAndLightnessRecordsKeepCreationValues)
{
    const auto mask = recordKindOf<QVMaskFilter>(QVFilterSource::filterWithParameter({{"filterType", 25}}));
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->x(), 0.0f);
    EXPECT_EQ(mask->scaleX(), 1.0f);
    EXPECT_EQ(mask->scaleY(), 1.0f);
    EXPECT_EQ(mask->blurStrength(), 2.0f);
    EXPECT_FALSE(mask->invertMask());

    const auto lightness =
        recordKindOf<QVLightNessFilter>(QVFilterSource::filterWithParameter({{"filterType", 39}}));
    ASSERT_TRUE(lightness);
    EXPECT_EQ(lightness->lightness(), 1.0f);
}

TEST(FilterSourceRecord, CopiesLeaveTheRunTimeStateBehind)
{
    const auto source = QVFilterSource::filterWithType(3);
    source->setIntensity(0.4f);
    source->setAspectRatio(2);
    source->setEffectDuration(5);
    source->setFilterObj(std::shared_ptr<QVMetalImageOutput>(new QVMetalImageOutput));
    const auto copied = std::dynamic_pointer_cast<QVFilterSource>(source->copy());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->intensity(), 0.4f);
    EXPECT_EQ(copied->aspectRatio(), 2.0f);
    EXPECT_EQ(copied->effectDuration(), 0.0f);
    EXPECT_FALSE(copied->filterObj());
}

TEST(FilterSourceRecord, TimedEffectsStartAtAspectRatioZero)
{
    for (int type = 47; type <= 51; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(QVFilterSource::filterWithType(type)->aspectRatio(), 0.0f);
    }
    const auto base = QVFilterSource::filterWithType(12);
    base->updateVideoEffectAspectRatio(0.5f);
    EXPECT_EQ(base->aspectRatio(), 1.0f);
}

class CustomLookupRecordTest : public vdtest::TempHomeTest
{
};

TEST_F(CustomLookupRecordTest, HomeFolderTravelsWithTheRecord)
{
    const QString first = QDir::homePath();
    const auto lookup = std::dynamic_pointer_cast<QVCustomLookupFilter>(QVFilterSource::filterWithType(46));
    lookup->setWannaLookUpPath(first + "/looks/warm.png");
    lookup->setIntensity(0.5f);
    const QVariantMap record = throughFile(lookup->filterParameter());
    EXPECT_EQ(record.value("wannaLookUpPath").toString(), "<NSHomeDirectory()>/looks/warm.png");

    const QByteArray otherHome = QDir(home.filePath("other")).absolutePath().toUtf8();
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", otherHome);
    const auto back = recordKindOf<QVCustomLookupFilter>(QVFilterSource::filterWithParameter(record));
    qputenv("HOME", savedHome);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->wannaLookUpPath(), QString::fromUtf8(otherHome) + "/looks/warm.png");
    EXPECT_EQ(back->intensity(), 0.5f);

    // A folder that merely starts with the home folder's name is not in it.
    lookup->setWannaLookUpPath(first + "x/warm.png");
    EXPECT_EQ(lookup->filterParameter().value("wannaLookUpPath").toString(), first + "x/warm.png");
}

TEST_F(CustomLookupRecordTest, ZeroIntensityAndMissingPath)
{
    const auto lookup = recordKindOf<QVCustomLookupFilter>(
        QVFilterSource::filterWithParameter({{"filterType", 46}, {"intensity", 0.0}}));
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->intensity(), 1.0f);
    EXPECT_TRUE(lookup->wannaLookUpPath().isEmpty());
    EXPECT_FALSE(lookup->wannaLookUpPath().isNull());

    const auto made = recordKindOf<QVCustomLookupFilter>(QVFilterSource::filterWithType(46));
    EXPECT_TRUE(made->wannaLookUpPath().endsWith("DuvivIDISource.bundle/lookup_Basalt.png"));
    EXPECT_EQ(made->intensity(), 1.0f);
}

TEST(FilterSourceRecord, DamagedRecordsLoadWhatIsSound)
{
    const auto mosaic = recordKindOf<QVMosaicFilter>(QVFilterSource::filterWithParameter(
        {{"filterType", "28"}, {"startX", "abc"}, {"width", QVariantList{1}}, {"height", "0.5"},
         {"baseFrame", 12}, {"scalePoint", QVariantMap{}}, {"rotation", "junk"}, {"sourceID", 9}}));
    ASSERT_TRUE(mosaic);
    EXPECT_EQ(mosaic->startX(), 0.0f);
    EXPECT_EQ(mosaic->width(), 0.0f);
    EXPECT_EQ(mosaic->height(), 0.5f);
    EXPECT_EQ(mosaic->rotation(), 0.0f);
    EXPECT_TRUE(mosaic->sourceID().isEmpty());

    const auto blur = recordKindOf<QVLinearBlurFilter>(QVFilterSource::filterWithParameter(
        {{"filterType", 24}, {"center", 5}, {"strength", "40"}, {"startTime", QVariantMap{}}}));
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->center(), QPointF(0, 0));
    EXPECT_EQ(blur->strength(), 40);
    EXPECT_EQ(blur->startTime(), 0.0);

    const auto lookup = recordKindOf<QVCustomLookupFilter>(
        QVFilterSource::filterWithParameter({{"filterType", 46}, {"wannaLookUpPath", QVariantList{"x"}}}));
    ASSERT_TRUE(lookup);
    EXPECT_TRUE(lookup->wannaLookUpPath().isEmpty());
}

TEST(FilterSourceRecord, InstalledFactoryReadsClipFilters)
{
    installRenderPipeline();
    const QVRenderParameter parameter(QVariantMap{
        {"filterType", 12},
        {"filters", QVariantList{QVariantMap{{"filterType", 28}, {"rotation", 30.0}},
                                 QVariantMap{{"filterType", 39}, {"lightness", 0.5}}}}});
    ASSERT_EQ(parameter.filters().size(), 3);
    EXPECT_EQ(typeid(*parameter.filters().at(0)), typeid(QVFilterSource));
    EXPECT_EQ(std::dynamic_pointer_cast<QVFilterSource>(parameter.filters().at(0))->filterType(), 12);
    EXPECT_EQ(std::dynamic_pointer_cast<QVMosaicFilter>(parameter.filters().at(1))->rotation(), 30.0f);
    EXPECT_EQ(std::dynamic_pointer_cast<QVLightNessFilter>(parameter.filters().at(2))->lightness(), 0.5f);
}

TEST(FilterSourceRecord, DescriptorsNameRangeAndCurrentValue)
{
    const auto linear = recordKindOf<QVLinearBlurFilter>(QVFilterSource::filterWithType(24));
    linear->setCenter({0.25, 0.75});
    linear->setWidth(1.5f);
    linear->setAngle(90);
    const auto mask = recordKindOf<QVMaskFilter>(QVFilterSource::filterWithType(25));
    mask->setInvertMask(true);
    const struct
    {
        QVFilterSourcePtr source;
        QStringList names;
        QList<double> minima;
        QList<double> maxima;
        QVariantList values;
    } cases[] = {
        {linear, {"CenterX", "CenterY", "Width", "Angle", "Strength"}, {0, 0, 0, 0, 0}, {1, 1, 2, 360, 100},
         {0.25, 0.75, 1.5, 90, 60}},
        {QVFilterSource::filterWithType(23), {"CenterX", "CenterY", "Radius", "Strength"}, {0, 0, 0, 0},
         {1, 1, 2, 100}, {0.5, 0.5, 0, 60}},
        {mask, {"x", "y", "scaleX", "scaleY", "blurStrength", "invertMask"}, {-1, -1, 0, 0, 0, 0},
         {1, 1, 1, 1, 10, 1}, {0, 0, 1, 1, 2, true}},
        {QVFilterSource::filterWithType(28), {"rotation", "alpha", "strength", "startX", "startY", "width", "height"},
         {0, 0, 0, 0, 0, 0, 0}, {360, 100, 100, 1, 1, 1, 1}, {0, 100, 32, 0.1f, 0.1f, 0.1f, 0.1f}},
        {QVFilterSource::filterWithType(39), {"lightness"}, {-1}, {1}, {1}},
        {QVFilterSource::filterWithType(7), {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(",").toStdString());
        const QVariantList descriptors = c.source->customParameters();
        ASSERT_EQ(descriptors.size(), c.names.size());
        for (qsizetype i = 0; i < descriptors.size(); ++i) {
            const QVariantMap descriptor = descriptors.at(i).toMap();
            EXPECT_EQ(descriptor.value("parameter").toString(), c.names.at(i));
            EXPECT_EQ(descriptor.value("minValue").toDouble(), c.minima.at(i));
            EXPECT_EQ(descriptor.value("maxValue").toDouble(), c.maxima.at(i));
            EXPECT_EQ(descriptor.value("currentValue").toDouble(), c.values.at(i).toDouble()) << i;
        }
    }
}
