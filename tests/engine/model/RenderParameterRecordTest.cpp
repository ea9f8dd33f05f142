#include "ProjectFixtures.h"

#include "engine/model/QVProject.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/StoredFilterSource.h"

#include <gtest/gtest.h>

using namespace engine;
using projectfixtures::throughPropertyList;

namespace {

// Stands in for the render pipeline's filter sources: keeps the record it
// was made from and writes it back marked as its own.
class RecordedFilterSource : public QVSource
{
public:
    explicit RecordedFilterSource(const QVariantMap& info) : record(info) {}
    std::int32_t sourceType() const override { return FilterSource; }
    QVariantMap filterParameterInfo() const override
    {
        QVariantMap info = record;
        info.insert("writtenBy", "recorded");
        return info;
    }

    QVariantMap record;
};

// Installs a factory that makes RecordedFilterSource for every type but 99,
// which it declines; removes it afterwards.
class InstalledFilterFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVProject::setFilterSourceFactory([](const QVariantMap& info) -> QVSourcePtr {
            if (info.value("filterType").toInt() == 99)
                return nullptr;
            return std::make_shared<RecordedFilterSource>(info);
        });
    }
    void TearDown() override { QVProject::setFilterSourceFactory(nullptr); }
};

// Every field of the render parameters set away from its creation value.
QVRenderParameter everyFieldSet()
{
    QVRenderParameter parameter;
    parameter.setIsSupportHue(true);
    parameter.setHue(10.5);
    parameter.setIsSupportSaturation(true);
    parameter.setSaturation(1.25);
    parameter.setIsSupportLightness(true);
    parameter.setLightness(-0.5);
    parameter.setIsSupportBrightness(true);
    parameter.setBrightness(0.1);
    parameter.setIsSupportContrast(true);
    parameter.setContrast(1.5);
    parameter.setIsSupportSharpen(true);
    parameter.setSharpen(2);
    parameter.setIsSupportShadow(true);
    parameter.setShadow(0.3);
    parameter.setIsSupportHighlight(true);
    parameter.setHighlight(0.75);
    parameter.setIsSupportColorTemp(2.5);
    parameter.setColorTemp(6500);
    parameter.setIsSupportTint(true);
    parameter.setTint(-12);
    parameter.setSpecialEffectType(17);
    parameter.setMirrorType(3);
    parameter.cropFilter()->setCropType(1);
    parameter.cropFilter()->setCropRect({0.25, 0.125, 0.5, 0.75});
    parameter.cropFilter()->setCropBeforeBaseFrame({10, 20, 640, 360});
    parameter.backgroundFilter()->setColor(QColor(16, 32, 48, 128));
    parameter.backgroundFilter()->setBlurRadius(7.5);
    parameter.backgroundFilter()->setEnableBackGround(true);
    parameter.filters() << std::make_shared<StoredFilterSource>(
                               QVariantMap{{"filterType", 3}, {"intensity", 0.5}})
                        << std::make_shared<StoredFilterSource>(
                               QVariantMap{{"filterType", 23}, {"startTime", 1.5}, {"radius", 40.0}});
    return parameter;
}

QVariantList filterRecordsOf(const QVRenderParameter& parameter)
{
    QVariantList records;
    for (const QVSourcePtr& filter : parameter.filters())
        records << filter->filterParameterInfo();
    return records;
}

TEST(RenderParameterRecord, CreationValuesDifferFromAnEmptyRecord)
{
    const QVRenderParameter made;
    const QVRenderParameter empty{QVariantMap{}};
    EXPECT_EQ(made.highlight(), 1.0);
    EXPECT_EQ(made.colorTemp(), 5000);
    EXPECT_EQ(made.isSupportColorTemp(), 0);
    EXPECT_EQ(made.backgroundFilter()->color(), QColor(0, 0, 0, 0));
    EXPECT_FALSE(made.removeBGFilter()->color().isValid());
    EXPECT_TRUE(made.filters().isEmpty());
    EXPECT_NE(QVRenderParameter::defaultRenderParameter()->cropFilter(), made.cropFilter());

    // A record read fresh takes 0 for every missing value, creation values
    // notwithstanding; the crop keeps its rectangles.
    EXPECT_EQ(empty.highlight(), 0);
    EXPECT_EQ(empty.colorTemp(), 0);
    EXPECT_FALSE(empty.backgroundFilter()->color().isValid());
    EXPECT_EQ(empty.cropFilter()->cropRect(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(empty.cropFilter()->cropBeforeBaseFrame(), QRectF());
    EXPECT_EQ(empty.mirrorType(), 0);
    EXPECT_EQ(empty.specialEffectType(), 0);
}

TEST(RenderParameterRecord, EveryFieldSurvivesTheFile)
{
    const QVRenderParameter written = everyFieldSet();
    const QVariantMap info = throughPropertyList(written.parameterInfo());
    EXPECT_EQ(info.value("specialEffectType").toInt(), 17);
    EXPECT_FALSE(info.contains("specialEffect"));
    EXPECT_FALSE(info.contains("isMirror"));
    EXPECT_FALSE(info.contains("filterType"));
    EXPECT_EQ(info.value("backgroundColor").toString(), "#10203080");
    EXPECT_EQ(info.value("cropBeforeBaseFrame").toString(), "{10.000,20.000,640.000,360.000}");

    const QVRenderParameter read(info);
    EXPECT_TRUE(read.isSupportHue());
    EXPECT_EQ(read.hue(), 10.5);
    EXPECT_TRUE(read.isSupportSaturation());
    EXPECT_EQ(read.saturation(), 1.25);
    EXPECT_TRUE(read.isSupportLightness());
    EXPECT_EQ(read.lightness(), -0.5);
    EXPECT_TRUE(read.isSupportBrightness());
    EXPECT_EQ(read.brightness(), double(0.1f)); // through single precision
    EXPECT_TRUE(read.isSupportContrast());
    EXPECT_EQ(read.contrast(), 1.5);
    EXPECT_TRUE(read.isSupportSharpen());
    EXPECT_EQ(read.sharpen(), 2);
    EXPECT_TRUE(read.isSupportShadow());
    EXPECT_EQ(read.shadow(), double(0.3f));
    EXPECT_TRUE(read.isSupportHighlight());
    EXPECT_EQ(read.highlight(), 0.75);
    EXPECT_EQ(read.isSupportColorTemp(), 1.0); // any non-zero flag reads back as 1
    EXPECT_EQ(read.colorTemp(), 6500);
    EXPECT_TRUE(read.isSupportTint());
    EXPECT_EQ(read.tint(), -12);
    EXPECT_EQ(read.specialEffectType(), 17);
    EXPECT_EQ(read.mirrorType(), 3);
    EXPECT_EQ(read.cropFilter()->cropType(), 1);
    EXPECT_EQ(read.cropFilter()->cropRect(), QRectF(0.25, 0.125, 0.5, 0.75));
    EXPECT_EQ(read.cropFilter()->cropBeforeBaseFrame(), QRectF(10, 20, 640, 360));
    EXPECT_EQ(read.backgroundFilter()->color(), QColor(16, 32, 48, 128));
    EXPECT_EQ(read.backgroundFilter()->blurRadius(), 7.5);
    EXPECT_TRUE(read.backgroundFilter()->enableBackGround());
    EXPECT_EQ(filterRecordsOf(read), filterRecordsOf(written));
    // Read again, it writes the same record.
    EXPECT_EQ(read.parameterInfo(), QVRenderParameter(read.parameterInfo()).parameterInfo());
}

TEST(RenderParameterRecord, MirrorAndEffectKeys)
{
    struct Case
    {
        const char* name;
        QVariantMap info;
        std::int64_t mirrorType;
        std::int32_t effectType;
    };
    const Case cases[] = {
        {"isMirror alone", {{"isMirror", true}}, 1, 0},
        {"isMirror wins over the bits", {{"isMirror", true}, {"mirrorType", 2}}, 1, 0},
        {"isMirror false leaves the bits", {{"isMirror", false}, {"mirrorType", 2}}, 2, 0},
        {"bits alone", {{"mirrorType", 3}}, 3, 0},
        {"current effect key", {{"specialEffectType", 4}}, 0, 4},
        {"older effect key", {{"specialEffect", 5}}, 0, 5},
        {"current key wins", {{"specialEffectType", 4}, {"specialEffect", 5}}, 0, 4},
        {"current key present at 0", {{"specialEffectType", 0}, {"specialEffect", 5}}, 0, 0},
        {"effect as text", {{"specialEffectType", "7"}}, 0, 7},
    };
    for (const Case& c : cases) {
        const QVRenderParameter read(c.info);
        EXPECT_EQ(read.mirrorType(), c.mirrorType) << c.name;
        EXPECT_EQ(read.specialEffectType(), c.effectType) << c.name;
    }

    const QVRenderParameter mirrorOnly(QVariantMap{{"isMirror", true}});
    EXPECT_FALSE(mirrorOnly.isSupportHue());
    EXPECT_FALSE(mirrorOnly.isSupportHighlight());
    EXPECT_EQ(mirrorOnly.isSupportColorTemp(), 0);
    EXPECT_EQ(mirrorOnly.highlight(), 0);
    EXPECT_EQ(mirrorOnly.colorTemp(), 0);
}

TEST(RenderParameterRecord, ParticleEffectCodesAreOneToEight)
{
    for (int type : {0, 9, -1, 100})
        EXPECT_FALSE(QVRenderParameter::isParticleEffectWithType(type)) << type;
    for (int type : {1, 4, 8})
        EXPECT_TRUE(QVRenderParameter::isParticleEffectWithType(type)) << type;
}

TEST(RenderParameterRecord, CropRectangles)
{
    struct Case
    {
        const char* name;
        QVariantMap info;
        QRectF cropRect;
        QRectF beforeBaseFrame;
    };
    const Case cases[] = {
        {"no rectangle", {{"cropType", 2}}, {0, 0, 1, 1}, {}},
        {"three decimals", {{"cropRect", "{0.123,0.000,1.000,1.000}"}}, {double(0.123f), 0, 1, 1}, {}},
        {"before-base-frame read with the rectangle",
         {{"cropRect", "{0,0,0.5,0.5}"}, {"cropBeforeBaseFrame", "{1,2,3,4}"}},
         {0, 0, 0.5, 0.5},
         {1, 2, 3, 4}},
        {"before-base-frame ignored without the rectangle",
         {{"cropBeforeBaseFrame", "{1,2,3,4}"}},
         {0, 0, 1, 1},
         {}},
        {"rectangle of three parts", {{"cropRect", "{1,2,3}"}}, {}, {}},
        {"rectangle that is not text",
         {{"cropRect", 5}, {"cropBeforeBaseFrame", "{1,2,3,4}"}},
         {0, 0, 1, 1},
         {}},
    };
    for (const Case& c : cases) {
        const QVRenderParameter read(c.info);
        EXPECT_EQ(read.cropFilter()->cropRect(), c.cropRect) << c.name;
        EXPECT_EQ(read.cropFilter()->cropBeforeBaseFrame(), c.beforeBaseFrame) << c.name;
    }

    QVRenderParameter parameter;
    parameter.cropFilter()->setCropRect({0.12345, 0, 1, 1});
    EXPECT_FALSE(parameter.parameterInfo().contains("cropRect"));
    EXPECT_FALSE(parameter.parameterInfo().contains("cropBeforeBaseFrame"));
    parameter.cropFilter()->setCropType(1);
    EXPECT_EQ(parameter.parameterInfo().value("cropRect").toString(), "{0.123,0.000,1.000,1.000}");
    EXPECT_EQ(parameter.parameterInfo().value("cropBeforeBaseFrame").toString(), "{0.000,0.000,0.000,0.000}");
}

TEST(RenderParameterRecord, DamagedRecordLoadsWhatIsSound)
{
    const QVRenderParameter read(QVariantMap{
        {"isSupportHue", "YES"},
        {"hue", "abc"},
        {"saturation", QVariantList{1, 2}},
        {"isSupportContrast", QVariantMap{}},
        {"contrast", 1.5},
        {"brightness", "0.5"},
        {"mirrorType", QVariantMap{{"x", 1}}},
        {"cropType", "2"},
        {"backgroundColor", 12},
        {"backgroundBlurRadius", "3.5"},
        {"enableBackGround", 1},
        {"filters", QVariantList{42, "x", QVariantMap{{"filterType", 3}}, QVariantList{}}},
    });
    EXPECT_TRUE(read.isSupportHue());
    EXPECT_EQ(read.hue(), 0);
    EXPECT_EQ(read.saturation(), 0);
    EXPECT_FALSE(read.isSupportContrast());
    EXPECT_EQ(read.contrast(), 1.5);
    EXPECT_EQ(read.brightness(), 0.5);
    EXPECT_EQ(read.mirrorType(), 0);
    EXPECT_EQ(read.cropFilter()->cropType(), 2);
    EXPECT_FALSE(read.backgroundFilter()->color().isValid());
    EXPECT_EQ(read.backgroundFilter()->blurRadius(), 3.5);
    EXPECT_TRUE(read.backgroundFilter()->enableBackGround());
    ASSERT_EQ(read.filters().size(), 1);
    EXPECT_EQ(read.filters()[0]->filterParameterInfo(), (QVariantMap{{"filterType", 3}}));

    const QVRenderParameter notAList(QVariantMap{{"filters", "nonsense"}, {"backgroundColor", "#12"}});
    EXPECT_TRUE(notAList.filters().isEmpty());
    EXPECT_FALSE(notAList.backgroundFilter()->color().isValid());
    EXPECT_EQ(notAList.parameterInfo().value("filters").toList(), QVariantList{});
}

TEST(RenderParameterRecord, WithoutAFactoryFiltersAreKeptAsStored)
{
    const QVariantMap mask{{"filterType", 25}, {"maskX", 0.25}, {"startTime", 2.0}, {"unknownKey", "kept"}};
    const QVRenderParameter read(QVariantMap{{"filterType", 12}, {"filters", QVariantList{mask}}});
    ASSERT_EQ(read.filters().size(), 2);
    for (const QVSourcePtr& filter : read.filters())
        EXPECT_NE(dynamic_cast<StoredFilterSource*>(filter.get()), nullptr);
    EXPECT_EQ(read.filters()[1]->startTime(), 2.0);
    EXPECT_EQ(read.parameterInfo().value("filters").toList(),
              (QVariantList{QVariantMap{{"filterType", 12}}, mask}));
}

TEST_F(InstalledFilterFactory, FiltersComeFromTheInstalledFactoryInOrder)
{
    const QVariantList records{QVariantMap{{"filterType", 1}, {"intensity", 0.5}},
                               QVariantMap{{"filterType", 99}},
                               QVariantMap{{"filterType", 28}, {"strength", 10}}};
    const QVRenderParameter read(QVariantMap{{"filterType", 12}, {"filters", records}});
    ASSERT_EQ(read.filters().size(), 4);
    const auto recorded = [&](int index) {
        return dynamic_cast<RecordedFilterSource*>(read.filters()[index].get());
    };
    ASSERT_NE(recorded(0), nullptr);
    EXPECT_EQ(recorded(0)->record, (QVariantMap{{"filterType", 12}})); // the bare type comes first
    ASSERT_NE(recorded(1), nullptr);
    EXPECT_EQ(recorded(1)->record, records[0].toMap());
    EXPECT_EQ(recorded(2), nullptr); // declined by the factory: kept as stored
    EXPECT_NE(dynamic_cast<StoredFilterSource*>(read.filters()[2].get()), nullptr);
    ASSERT_NE(recorded(3), nullptr);
    EXPECT_EQ(recorded(3)->record, records[2].toMap());

    // Written back through each source's own record.
    const QVariantList written = read.parameterInfo().value("filters").toList();
    ASSERT_EQ(written.size(), 4);
    EXPECT_EQ(written[1].toMap().value("writtenBy").toString(), "recorded");
    EXPECT_EQ(written[2].toMap(), records[1].toMap());
}

TEST(RenderParameterRecord, CopySharesFilterSourcesNotTheList)
{
    QVRenderParameter original = everyFieldSet();
    original.setCustomParameter(QVariantMap{{"panel", 3}});
    original.backgroundFilter()->setImage(QImage(4, 4, QImage::Format_RGB32));
    original.removeBGFilter()->setColor(Qt::green);
    original.removeBGFilter()->setTolerance(0.5f);

    const auto copy = original.copy();
    EXPECT_EQ(copy->parameterInfo(), original.parameterInfo());
    EXPECT_EQ(copy->customParameter(), original.customParameter());
    EXPECT_TRUE(copy->backgroundFilter()->image().isNull());
    EXPECT_FALSE(copy->removeBGFilter()->color().isValid());
    EXPECT_EQ(copy->removeBGFilter()->tolerance(), 0);

    copy->filters()[0]->setStartTime(9);
    EXPECT_EQ(original.filters()[0]->startTime(), 9);
    copy->filters() << std::make_shared<StoredFilterSource>(QVariantMap{{"filterType", 4}});
    EXPECT_EQ(original.filters().size(), 2);

    copy->cropFilter()->setCropType(0);
    copy->backgroundFilter()->setBlurRadius(1);
    EXPECT_EQ(original.cropFilter()->cropType(), 1);
    EXPECT_EQ(original.backgroundFilter()->blurRadius(), 7.5);
}

TEST(RenderParameterRecord, RemoveBackgroundDescription)
{
    QVRemoveBackgroundFilter removal;
    removal.setColor(Qt::blue);
    removal.setOffset(-0.5f);
    removal.setTolerance(0.25f);
    removal.setEdgeThickNess(0.75f);
    removal.setEdgeFeather(0.125f);
    removal.setAlphaChannel(true);

    const auto descriptor = [](const char* name, double min, double max, const QVariant& current) {
        return QVariant(QVariantMap{
            {"parameter", name}, {"minValue", min}, {"maxValue", max}, {"currentValue", current}});
    };
    EXPECT_EQ(removal.customParameters(),
              (QVariantList{descriptor("offset", -1, 1, -0.5f), descriptor("tolerance", -1, 1, 0.25f),
                            descriptor("edgeThickNess", 0, 1, 0.75f), descriptor("edgeFeather", 0, 1, 0.125f),
                            descriptor("alphaChannel", 0, 1, true)}));

    const auto copy = removal.copy();
    EXPECT_EQ(copy->customParameters(), removal.customParameters());
    EXPECT_FALSE(copy->color().isValid());
}

TEST_F(InstalledFilterFactory, ClipParameterFileKeepsRenderParameters)
{
    QVSourceParameter parameter;
    *parameter.renderParameter() = everyFieldSet();
    parameter.renderParameter()->filters()
        << std::make_shared<RecordedFilterSource>(QVariantMap{{"filterType", 30}});
    // What the render parameters alone read back, numbers in single precision.
    const QVariantMap expected =
        QVRenderParameter(parameter.renderParameter()->parameterInfo()).parameterInfo();

    const QVSourceParameter read(throughPropertyList(parameter.parameterInfo()));
    const QVariantMap readBack = read.renderParameter()->parameterInfo();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (it.key() != "filters") {
            EXPECT_EQ(readBack.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    // The stored filters come back through the factory, in order.
    const QVRenderParameter::FilterList& filters = read.renderParameter()->filters();
    ASSERT_EQ(filters.size(), 3);
    for (const QVSourcePtr& filter : filters)
        ASSERT_NE(dynamic_cast<RecordedFilterSource*>(filter.get()), nullptr);
    EXPECT_EQ(static_cast<RecordedFilterSource&>(*filters[0]).record.value("filterType").toInt(), 3);
    EXPECT_EQ(static_cast<RecordedFilterSource&>(*filters[1]).record.value("radius").toDouble(), 40.0);
    EXPECT_EQ(static_cast<RecordedFilterSource&>(*filters[2]).record.value("filterType").toInt(), 30);
}

} // namespace
