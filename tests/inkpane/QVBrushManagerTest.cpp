#include "QVDrawViewTestSupport.h"

#include "inkpane/Inkpane.h"
#include "inkpane/QBRFile.h"
#include "inkpane/QVBrush.h"
#include "inkpane/QVBrushManager.h"
#include "inkpane/QVDrawView.h"

#include "render/ESImageRender.h"
#include "render/utilities/ImageConversions.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using inkpane::LPControlParams;
using inkpane::QVBrushManager;
using inkpane::QVDrawView;
using qvdrawviewtest::makeView;

QVariantMap QVBrushManagerTestParam(int32_t id, const QVariant& value,
                                    int32_t type = inkpane::QBRPropertyFloat)
{
    return QVBrushManager::paramWithID(uint32_t(id), QStringLiteral("setAnything:"), value, uint32_t(type));
}

QImage QVBrushManagerTestImage(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    return image;
}

QImage QVBrushManagerTestPixels(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

void QVBrushManagerTestExpectControl(LPControlParams actual, LPControlParams expected)
{
    EXPECT_FLOAT_EQ(actual.pressure, expected.pressure);
    EXPECT_FLOAT_EQ(actual.altitude, expected.altitude);
    EXPECT_FLOAT_EQ(actual.speed, expected.speed);
}

class QVBrushManagerTest : public qvdrawviewtest::ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        if (IsSkipped())
            return;
        view = makeView(64, 48);
        ASSERT_TRUE(view);
    }

    QString presetPath(const QString& name) const { return home.filePath(name + QStringLiteral(".qbr")); }

    qvdrawviewtest::ViewPtr view;
};

// The order, IDs, types and methods a list is written in; files of other
// programs depend on them.
TEST_F(QVBrushManagerTest, AViewsBrushIsListedInTheFileOrder)
{
    struct Row
    {
        int32_t id;
        int32_t type;
        const char* method;
    };
    constexpr int32_t B = 4097, I = 4100, F = 4101, C = 4103, T = 4106;
    const Row expected[] = {
        {0x1001, I, "setBrushType:"},
        {0x1002, I, "setBlendType:"},
        {0x1003, C, "setRenderColor:"},
        {0x1006, F, "setOpacity:"},
        {0x2002, F, "setRadius:"},
        {0x1007, F, "setFlow:"},
        {0x300c, I, "setTrackNum:"},
        {0x1008, F, "setMoistQuantity:"},
        {0x1009, F, "setLoadQuantity:"},
        {0x100a, F, "setMixQuantity:"},
        {0x100b, B, "setSmudgeControl:"},
        {0x100c, F, "setSmudgeControlValue:"},
        {0x200a, I, "setTextureType:"},
        {0x200b, F, "setHardness:"},
        {0x200c, F, "setTextureControlValue:"},
        {0x2001, T, "setTextureImages:"},
        {0x2001, T, "setTextureImages:"},
        {0x2003, B, "setFlipX:"},
        {0x2004, B, "setFlipY:"},
        {0x800d, B, "setNeedMaskTexture:"},
        {0x800e, F, "setMaskScale:"},
        {0x800f, T, "setMaskImage:"},
        {0x2007, B, "setPointsDistanceEnabled:"},
        {0x2008, F, "setPointsDistance:"},
        {0x7004, B, "setSmoothEnabled:"},
        {0x3008, F, "setSensitivity:"},
        {0x3007, F, "setSpeedSencitive:"},
        {0x1005, B, "setColorFul:"},
        {0x100d, I, "setLineProcessType:"},
        {0x3006, F, "setMinRadius:"},
        {0x3016, F, "setMaxRadius:"},
        {0x3009, F, "setStartRadius:"},
        {0x300a, F, "setStrokeControlValue:"},
        {0x300b, F, "setEndRadius:"},
        {0x3002, F, "setRadiusTingle:"},
        {0x3101, F, "setRadiusControl:"},
        {0x3102, F, "setRadiusControl:"},
        {0x3103, F, "setRadiusControl:"},
        {0x4002, B, "setDisTwoAxes:"},
        {0x4003, F, "setDistribution:"},
        {0x4101, F, "setDistributionControl:"},
        {0x4102, F, "setDistributionControl:"},
        {0x4103, F, "setDistributionControl:"},
        {0x4006, F, "setDistributionCount:"},
        {0x4007, F, "setDistributionCountTingle:"},
        {0x4201, F, "setDistributionCountControl:"},
        {0x4202, F, "setDistributionCountControl:"},
        {0x4203, F, "setDistributionCountControl:"},
        {0x2005, F, "setRadian:"},
        {0x200d, B, "setStartRadianEnable:"},
        {0x200e, B, "setMoveRadianEnable:"},
        {0x3014, B, "setFlipXTingle:"},
        {0x3015, B, "setFlipYTingle:"},
        {0x300d, F, "setRadianTingle:"},
        {0x3201, F, "setRadianControl:"},
        {0x3202, F, "setRadianControl:"},
        {0x3203, F, "setRadianControl:"},
        {0x2006, F, "setRoundness:"},
        {0x3010, F, "setRoundnessTingle:"},
        {0x3011, F, "setMinRoundness:"},
        {0x3301, F, "setRoundnessControl:"},
        {0x3302, F, "setRoundnessControl:"},
        {0x3303, F, "setRoundnessControl:"},
        {0x6009, F, "setMinFlow:"},
        {0x600c, F, "setMaxFlow:"},
        {0x6006, F, "setFlowTingle:"},
        {0x6101, F, "setFlowControl:"},
        {0x6102, F, "setFlowControl:"},
        {0x6103, F, "setFlowControl:"},
        {0x6008, F, "setDecay:"},
        {0x8002, B, "setTextureTingleEnabled:"},
        {0x8101, F, "setTextureControl:"},
        {0x8102, F, "setTextureControl:"},
        {0x8103, F, "setTextureControl:"},
        {0x1004, C, "setBackRenderColor:"},
        {0x5002, F, "setColorTingle:"},
        {0x5101, F, "setColorControl:"},
        {0x5102, F, "setColorControl:"},
        {0x5103, F, "setColorControl:"},
        {0x5005, F, "setHueTingle:"},
        {0x5006, F, "setSaturationTingle:"},
        {0x5007, F, "setBrightnessTingle:"},
        {0x400a, B, "setRepeatedlyRenderEnabled:"},
        {0x400b, T, "setSlTextureImage:"},
        {0x400d, F, "setSlRadius:"},
        {0x400e, F, "setSlPointsDistance:"},
        {0x400f, F, "setSlDistribution:"},
        {0x4010, B, "setSlDistbTwoAxes:"},
        {0x4011, F, "setSlDistbCount:"},
        {0x4012, I, "setSlRadiusRelationType:"},
        {0x4013, F, "setRelationValue:"},
    };
    view->setTextureImages(
        {QVBrushManagerTestImage(QSize(4, 4), Qt::red), QVBrushManagerTestImage(QSize(6, 6), Qt::blue)});
    view->setRadiusControl({1.0f, 2.0f, 3.0f});
    view->setStartRadianEnable(true);

    const QVariantList params = QVBrushManager::paramsOfDrawView(view.get());
    ASSERT_EQ(params.size(), std::size(expected));
    for (qsizetype i = 0; i < params.size(); ++i) {
        SCOPED_TRACE(expected[i].method);
        const QVariantMap param = params[i].toMap();
        EXPECT_EQ(inkpane::QVBrush::key(param), expected[i].id);
        EXPECT_EQ(inkpane::QVBrush::type(param), expected[i].type);
        EXPECT_EQ(inkpane::QVBrush::method(param), QString::fromLatin1(expected[i].method));
    }

    // Control triples go third, first, second component; the radian switches
    // as the floats 0 and 1; a missing mask without a value; tips as PNG.
    EXPECT_EQ(params[35].toMap().value(inkpane::kBrushParamPropertyValueKey), QVariant(3.0f));
    EXPECT_EQ(params[36].toMap().value(inkpane::kBrushParamPropertyValueKey), QVariant(1.0f));
    EXPECT_EQ(params[37].toMap().value(inkpane::kBrushParamPropertyValueKey), QVariant(2.0f));
    EXPECT_EQ(params[49].toMap().value(inkpane::kBrushParamPropertyValueKey), QVariant(1.0f));
    EXPECT_EQ(params[50].toMap().value(inkpane::kBrushParamPropertyValueKey), QVariant(0.0f));
    EXPECT_FALSE(params[21].toMap().contains(inkpane::kBrushParamPropertyValueKey));
    EXPECT_EQ(inkpane::imageWithData(inkpane::QVBrush::paramValue(params[16].toMap()).toByteArray()).size(),
              QSize(6, 6));

    // Generated tips are not listed; neither is a missing sub-line tip, but
    // a view always has one.
    view->setTextureType(1);
    EXPECT_EQ(QVBrushManager::paramsOfDrawView(view.get()).size(), std::size(expected) - 2);
    EXPECT_TRUE(QVBrushManager::paramsOfDrawView(nullptr).isEmpty());
}

// Every setting a brush carries, set away from its reset value, saved and
// loaded into a fresh view.
TEST_F(QVBrushManagerTest, ABrushSavedAndLoadedIntoAnotherViewKeepsItsSettings)
{
    struct FloatSetting
    {
        const char* name;
        void (QVDrawView::*set)(float);
        float (QVDrawView::*get)() const;
        float value;
        float loaded;
    };
    const FloatSetting floats[] = {
        {"opacity", &QVDrawView::setOpacity, &QVDrawView::opacity, 0.6f, 0.6f},
        {"radius", &QVDrawView::setRadius, &QVDrawView::radius, 20.0f, 20.0f},
        {"flow", &QVDrawView::setFlow, &QVDrawView::flow, 0.7f, 0.7f},
        {"moistQuantity", &QVDrawView::setMoistQuantity, &QVDrawView::moistQuantity, 0.25f, 0.25f},
        {"loadQuantity", &QVDrawView::setLoadQuantity, &QVDrawView::loadQuantity, 0.75f, 0.75f},
        {"mixQuantity", &QVDrawView::setMixQuantity, &QVDrawView::mixQuantity, 0.35f, 0.35f},
        {"smudgeControlValue", &QVDrawView::setSmudgeControlValue, &QVDrawView::smudgeControlValue, 12.0f,
         12.0f},
        {"hardness", &QVDrawView::setHardness, &QVDrawView::hardness, 0.8f, 0.8f},
        {"textureControlValue", &QVDrawView::setTextureControlValue, &QVDrawView::textureControlValue, 3.0f,
         3.0f},
        {"maskScale", &QVDrawView::setMaskScale, &QVDrawView::maskScale, 2.5f, 2.5f},
        {"pointsDistance", &QVDrawView::setPointsDistance, &QVDrawView::pointsDistance, 0.3f, 0.3f},
        {"sensitivity", &QVDrawView::setSensitivity, &QVDrawView::sensitivity, 40.0f, 40.0f},
        {"speedSencitive", &QVDrawView::setSpeedSencitive, &QVDrawView::speedSencitive, 0.45f, 0.45f},
        {"minRadius", &QVDrawView::setMinRadius, &QVDrawView::minRadius, 0.1f, 0.1f},
        {"maxRadius", &QVDrawView::setMaxRadius, &QVDrawView::maxRadius, 0.8f, 0.8f},
        {"startRadius", &QVDrawView::setStartRadius, &QVDrawView::startRadius, 0.6f, 0.6f},
        {"strokeControlValue", &QVDrawView::setStrokeControlValue, &QVDrawView::strokeControlValue, 0.5f,
         0.5f},
        {"endRadius", &QVDrawView::setEndRadius, &QVDrawView::endRadius, 0.7f, 0.7f},
        {"radiusTingle", &QVDrawView::setRadiusTingle, &QVDrawView::radiusTingle, 0.2f, 0.2f},
        {"distribution", &QVDrawView::setDistribution, &QVDrawView::distribution, 1.5f, 1.5f},
        {"distributionCount", &QVDrawView::setDistributionCount, &QVDrawView::distributionCount, 3.7f, 3.0f},
        {"distributionCountTingle", &QVDrawView::setDistributionCountTingle,
         &QVDrawView::distributionCountTingle, 0.3f, 0.3f},
        {"radian", &QVDrawView::setRadian, &QVDrawView::radian, 0.7f, 0.7f},
        {"radianTingle", &QVDrawView::setRadianTingle, &QVDrawView::radianTingle, 0.4f, 0.4f},
        {"roundness", &QVDrawView::setRoundness, &QVDrawView::roundness, 0.6f, 0.6f},
        {"roundnessTingle", &QVDrawView::setRoundnessTingle, &QVDrawView::roundnessTingle, 0.15f, 0.15f},
        {"minRoundness", &QVDrawView::setMinRoundness, &QVDrawView::minRoundness, 0.3f, 0.3f},
        {"minFlow", &QVDrawView::setMinFlow, &QVDrawView::minFlow, 0.2f, 0.2f},
        {"maxFlow", &QVDrawView::setMaxFlow, &QVDrawView::maxFlow, 0.9f, 0.9f},
        {"flowTingle", &QVDrawView::setFlowTingle, &QVDrawView::flowTingle, 0.25f, 0.25f},
        {"decay", &QVDrawView::setDecay, &QVDrawView::decay, 0.05f, 0.05f},
        {"colorTingle", &QVDrawView::setColorTingle, &QVDrawView::colorTingle, 0.35f, 0.35f},
        {"hueTingle", &QVDrawView::setHueTingle, &QVDrawView::hueTingle, 0.1f, 0.1f},
        {"saturationTingle", &QVDrawView::setSaturationTingle, &QVDrawView::saturationTingle, 0.2f, 0.2f},
        {"brightnessTingle", &QVDrawView::setBrightnessTingle, &QVDrawView::brightnessTingle, 0.3f, 0.3f},
        {"slPointsDistance", &QVDrawView::setSlPointsDistance, &QVDrawView::slPointsDistance, 0.4f, 0.4f},
        {"slDistribution", &QVDrawView::setSlDistribution, &QVDrawView::slDistribution, 2.0f, 2.0f},
        {"slDistbCount", &QVDrawView::setSlDistbCount, &QVDrawView::slDistbCount, 2.5f, 2.0f},
    };
    struct BoolSetting
    {
        const char* name;
        void (QVDrawView::*set)(bool);
        bool (QVDrawView::*get)() const;
        bool value;
    };
    const BoolSetting bools[] = {
        {"smudgeControl", &QVDrawView::setSmudgeControl, &QVDrawView::smudgeControl, false},
        {"flipX", &QVDrawView::setFlipX, &QVDrawView::flipX, true},
        {"flipY", &QVDrawView::setFlipY, &QVDrawView::flipY, true},
        {"needMaskTexture", &QVDrawView::setNeedMaskTexture, &QVDrawView::needMaskTexture, true},
        {"pointsDistanceEnabled", &QVDrawView::setPointsDistanceEnabled, &QVDrawView::pointsDistanceEnabled,
         false},
        {"smoothEnabled", &QVDrawView::setSmoothEnabled, &QVDrawView::smoothEnabled, false},
        {"colorFul", &QVDrawView::setColorFul, &QVDrawView::colorFul, true},
        {"disTwoAxes", &QVDrawView::setDisTwoAxes, &QVDrawView::disTwoAxes, true},
        {"startRadianEnable", &QVDrawView::setStartRadianEnable, &QVDrawView::startRadianEnable, true},
        {"moveRadianEnable", &QVDrawView::setMoveRadianEnable, &QVDrawView::moveRadianEnable, true},
        {"flipXTingle", &QVDrawView::setFlipXTingle, &QVDrawView::flipXTingle, true},
        {"flipYTingle", &QVDrawView::setFlipYTingle, &QVDrawView::flipYTingle, true},
        {"textureTingleEnabled", &QVDrawView::setTextureTingleEnabled, &QVDrawView::textureTingleEnabled,
         true},
        {"slDistbTwoAxes", &QVDrawView::setSlDistbTwoAxes, &QVDrawView::slDistbTwoAxes, true},
    };
    struct ControlSetting
    {
        const char* name;
        void (QVDrawView::*set)(LPControlParams);
        LPControlParams (QVDrawView::*get)() const;
    };
    const ControlSetting controls[] = {
        {"radiusControl", &QVDrawView::setRadiusControl, &QVDrawView::radiusControl},
        {"radianControl", &QVDrawView::setRadianControl, &QVDrawView::radianControl},
        {"roundnessControl", &QVDrawView::setRoundnessControl, &QVDrawView::roundnessControl},
        {"distributionControl", &QVDrawView::setDistributionControl, &QVDrawView::distributionControl},
        {"distributionCountControl", &QVDrawView::setDistributionCountControl,
         &QVDrawView::distributionCountControl},
        {"colorControl", &QVDrawView::setColorControl, &QVDrawView::colorControl},
        {"flowControl", &QVDrawView::setFlowControl, &QVDrawView::flowControl},
        {"textureControl", &QVDrawView::setTextureControl, &QVDrawView::textureControl},
    };
    // Distinct components, so that a swapped pair shows.
    const auto control = [](size_t i) {
        return LPControlParams{0.1f * float(i + 1), -0.5f, 0.25f + float(i)};
    };

    const QList<QImage> tips = {QVBrushManagerTestImage(QSize(6, 6), QColor(200, 0, 0)),
                                QVBrushManagerTestImage(QSize(5, 7), QColor(0, 0, 90))};
    const QImage mask = QVBrushManagerTestImage(QSize(4, 4), QColor(128, 128, 128));
    const QImage subLineTip = QVBrushManagerTestImage(QSize(3, 3), QColor(0, 255, 0));

    view->setTextureImages(tips);
    view->setMaskImage(mask);
    view->setSlTextureImage(subLineTip);
    view->setBrushType(4);
    view->setBlendType(8);
    view->setLineProcessType(2);
    view->setTrackNum(3);
    view->setRenderColor(QColor::fromRgbF(1.0f, 0.5f, 0.25f, 1.0f));
    view->setBackRenderColor(QColor(10, 100, 200, 150));
    for (const FloatSetting& s : floats)
        ((*view).*s.set)(s.value);
    for (const BoolSetting& s : bools)
        ((*view).*s.set)(s.value);
    for (size_t i = 0; i < std::size(controls); ++i)
        ((*view).*controls[i].set)(control(i));
    view->setRepeatedlyRenderEnabled(true);
    // The sub line follows the main radius by an offset of 4.
    view->setSlRadiusRelationType(1);
    view->setRelationValue(4.0f);
    ASSERT_FLOAT_EQ(view->slRadius(), 24.0f);

    const QString path = presetPath(QStringLiteral("all"));
    ASSERT_TRUE(QVBrushManager::saveParamsWithDrawView(view.get(), QStringLiteral("All settings"), path));
    int32_t version = 0;
    const auto brushes = QVBrushManager::brushesWithQBRPath(path, &version);
    ASSERT_TRUE(brushes);
    EXPECT_EQ(version, 200);
    ASSERT_EQ(brushes->size(), 1);
    EXPECT_EQ(inkpane::QVBrush::brushName(brushes->first().toMap()), QStringLiteral("All settings"));

    const qvdrawviewtest::ViewPtr loaded = makeView(64, 48);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->resetWithQBRPath(path));

    for (const FloatSetting& s : floats) {
        SCOPED_TRACE(s.name);
        EXPECT_FLOAT_EQ(((*loaded).*s.get)(), s.loaded);
    }
    for (const BoolSetting& s : bools) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(((*loaded).*s.get)(), s.value);
    }
    for (size_t i = 0; i < std::size(controls); ++i) {
        SCOPED_TRACE(controls[i].name);
        QVBrushManagerTestExpectControl(((*loaded).*controls[i].get)(), control(i));
    }
    EXPECT_EQ(loaded->brushType(), 4);
    EXPECT_EQ(loaded->blendType(), 8);
    EXPECT_EQ(loaded->lineProcessType(), 2);
    EXPECT_EQ(loaded->trackNum(), 3u);
    EXPECT_EQ(loaded->textureType(), 0);
    EXPECT_TRUE(loaded->repeatedlyRenderEnabled());
    EXPECT_EQ(loaded->slRadiusRelationType(), 1u);
    EXPECT_FLOAT_EQ(loaded->relationValue(), 4.0f);
    EXPECT_FLOAT_EQ(loaded->slRadius(), 24.0f);
    // Colours come back in whole 255ths, cut toward zero.
    EXPECT_EQ(loaded->renderColor(), QColor(255, 127, 63, 255));
    const QColor back = loaded->backRenderColor();
    EXPECT_LE(std::abs(back.red() - 10) + std::abs(back.green() - 100) + std::abs(back.blue() - 200) +
                  std::abs(back.alpha() - 150),
              4);

    ASSERT_EQ(loaded->textureImages().size(), tips.size());
    for (qsizetype i = 0; i < tips.size(); ++i)
        EXPECT_EQ(QVBrushManagerTestPixels(loaded->textureImages()[i]), QVBrushManagerTestPixels(tips[i]));
    EXPECT_EQ(QVBrushManagerTestPixels(loaded->maskImage()), QVBrushManagerTestPixels(mask));
    EXPECT_EQ(QVBrushManagerTestPixels(loaded->slTextureImage()), QVBrushManagerTestPixels(subLineTip));
}

TEST_F(QVBrushManagerTest, ResettingGivesTheDefaultsAndKeepsTheRest)
{
    const QList<QImage> tips = {QVBrushManagerTestImage(QSize(5, 5), Qt::red)};
    view->setTextureImages(tips);
    view->setMaskImage(QVBrushManagerTestImage(QSize(4, 4), Qt::gray));
    view->setRenderColor(Qt::blue);
    view->setBackRenderColor(Qt::yellow);
    view->setMaxRadius(0.6f);
    view->setMaxFlow(0.7f);
    view->setSmudgeControl(false);
    view->setSmudgeControlValue(9.0f);
    view->setTextureControlValue(2.0f);
    view->setLineProcessType(3);
    view->setStartRadianEnable(true);
    view->setMoveRadianEnable(true);
    view->setBrushType(4);
    view->setRadius(80.0f);
    view->setSlRadiusRelationType(2);
    view->setRelationValue(0.5f);
    view->setRepeatedlyRenderEnabled(true);
    view->setRadiusControl({1, 1, 1});
    view->setColorControl({1, 1, 1});
    view->setDistributionCount(4.0f);
    view->setOpacity(0.2f);
    view->setMinRadius(0.5f);

    view->resetParams();

    struct Reset
    {
        const char* name;
        float (QVDrawView::*get)() const;
        float value;
    };
    const Reset floats[] = {
        {"opacity", &QVDrawView::opacity, 1.0f},
        {"radius", &QVDrawView::radius, 32.0f},
        {"moistQuantity", &QVDrawView::moistQuantity, 0.5f},
        {"hardness", &QVDrawView::hardness, 0.5f},
        {"pointsDistance", &QVDrawView::pointsDistance, 0.2f},
        {"minRadius", &QVDrawView::minRadius, 0.0f},
        {"startRadius", &QVDrawView::startRadius, 0.4f},
        {"strokeControlValue", &QVDrawView::strokeControlValue, 1.0f},
        {"endRadius", &QVDrawView::endRadius, 0.4f},
        {"distributionCount", &QVDrawView::distributionCount, 1.0f},
        {"maskScale", &QVDrawView::maskScale, 1.0f},
        {"slRadius", &QVDrawView::slRadius, 32.0f},
        {"slPointsDistance", &QVDrawView::slPointsDistance, 0.2f},
        {"slDistbCount", &QVDrawView::slDistbCount, 1.0f},
        {"relationValue", &QVDrawView::relationValue, 0.0f},
        // Kept.
        {"maxRadius", &QVDrawView::maxRadius, 0.6f},
        {"maxFlow", &QVDrawView::maxFlow, 0.7f},
        {"smudgeControlValue", &QVDrawView::smudgeControlValue, 9.0f},
        {"textureControlValue", &QVDrawView::textureControlValue, 2.0f},
    };
    for (const Reset& r : floats) {
        SCOPED_TRACE(r.name);
        EXPECT_FLOAT_EQ(((*view).*r.get)(), r.value);
    }
    EXPECT_EQ(view->brushType(), 0);
    EXPECT_EQ(view->blendType(), 1);
    EXPECT_EQ(view->textureType(), 0);
    EXPECT_EQ(view->slRadiusRelationType(), 0u);
    EXPECT_FALSE(view->repeatedlyRenderEnabled());
    EXPECT_TRUE(view->pointsDistanceEnabled());
    EXPECT_TRUE(view->smoothEnabled());
    QVBrushManagerTestExpectControl(view->radiusControl(), {});
    QVBrushManagerTestExpectControl(view->colorControl(), {});
    EXPECT_TRUE(view->maskImage().isNull());
    const QImage subLineTip = inkpane::imageWithContentsOfFile(
        inkpane::InkpaneResourcePath(QStringLiteral("Texture.bundle/柔角 30 1.png")));
    ASSERT_FALSE(subLineTip.isNull());
    EXPECT_EQ(QVBrushManagerTestPixels(view->slTextureImage()), QVBrushManagerTestPixels(subLineTip));
    // Kept.
    EXPECT_EQ(view->renderColor(), QColor(Qt::blue));
    EXPECT_EQ(view->backRenderColor(), QColor(Qt::yellow));
    EXPECT_FALSE(view->smudgeControl());
    EXPECT_EQ(view->lineProcessType(), 3);
    EXPECT_TRUE(view->startRadianEnable());
    EXPECT_TRUE(view->moveRadianEnable());
    ASSERT_EQ(view->textureImages().size(), 1);
    EXPECT_EQ(QVBrushManagerTestPixels(view->textureImages().first()),
              QVBrushManagerTestPixels(tips.first()));
}

// Version 100 lists give their control triples as switches and preset
// indexes; only that version reads them, and it fixes the maximum radius.
TEST_F(QVBrushManagerTest, OlderListsTakeTheirControlsFromPresetTables)
{
    using inkpane::QBRPropertyBool;
    using inkpane::QBRPropertyInt;
    struct Case
    {
        const char* name;
        int32_t version;
        QVariantList params;
        LPControlParams radius;
        LPControlParams radian;
        LPControlParams flow;
        float maxRadius;
    };
    const QVariant on(true), off(false);
    const QVariantMap radiusSwitch = QVBrushManagerTestParam(0x3001, on, QBRPropertyBool);
    const QVariantMap maxRadius = QVBrushManagerTestParam(0x3016, 0.5f);
    const QVariantMap freeComponent = QVBrushManagerTestParam(0x3101, 2.0f);
    const auto index = [](int32_t id, int32_t value) {
        return QVBrushManagerTestParam(id, value, QBRPropertyInt);
    };
    const Case cases[] = {
        {"index 11", 100, {radiusSwitch, index(0x3003, 11), maxRadius}, {1, 1, 1}, {}, {}, 1.0f},
        {"index 12 is outside table 1", 100, {radiusSwitch, index(0x3003, 12)}, {}, {}, {}, 1.0f},
        {"index 2 is outside", 100, {radiusSwitch, index(0x3003, 2)}, {}, {}, {}, 1.0f},
        {"switched off",
         100,
         {QVBrushManagerTestParam(0x3001, off, QBRPropertyBool), index(0x3003, 11), index(0x300e, 3)},
         {},
         {},
         {},
         1.0f},
        {"table 2 and the last value wins",
         100,
         {radiusSwitch, index(0x3003, 3), index(0x300e, 5), index(0x300e, 12)},
         {1, 0, 1},
         {0, 1, 0},
         {},
         1.0f},
        {"table 3 by its own switch",
         100,
         {QVBrushManagerTestParam(0x6001, on, QBRPropertyBool), index(0x6007, 6), index(0x3003, 11)},
         {},
         {},
         {0, 1, -1},
         1.0f},
        {"free components are overridden", 100, {freeComponent}, {}, {}, {}, 1.0f},
        {"a newer list ignores the switches",
         200,
         {radiusSwitch, index(0x3003, 11), maxRadius, freeComponent},
         {0, 0, 2.0f},
         {},
         {},
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setMaxRadius(0.3f);
        ASSERT_TRUE(QVBrushManager::resetDrawView(view.get(), c.params, c.version));
        QVBrushManagerTestExpectControl(view->radiusControl(), c.radius);
        QVBrushManagerTestExpectControl(view->radianControl(), c.radian);
        QVBrushManagerTestExpectControl(view->flowControl(), c.flow);
        QVBrushManagerTestExpectControl(view->roundnessControl(), {});
        EXPECT_FLOAT_EQ(view->maxRadius(), c.maxRadius);
        if (c.version == 100) {
            EXPECT_FLOAT_EQ(view->maxFlow(), 1.0f);
        }
    }
}

TEST_F(QVBrushManagerTest, ApplyingFollowsTheSettingsRules)
{
    using inkpane::QBRPropertyBool;
    using inkpane::QBRPropertyInt;
    using inkpane::QBRPropertyTexture;

    // The sub line drawn with no radius relation follows the radius as a
    // multiple; a relation given stays.
    struct Relation
    {
        QVariantList params;
        size_t relation;
    };
    const QVariantMap repeated = QVBrushManagerTestParam(0x400a, true, QBRPropertyBool);
    for (const Relation& c : {
             Relation{{repeated}, 2},
             Relation{{QVBrushManagerTestParam(0x400a, false, QBRPropertyBool)}, 0},
             Relation{{repeated, QVBrushManagerTestParam(0x4012, 1, QBRPropertyInt)}, 1},
         }) {
        SCOPED_TRACE(c.relation);
        ASSERT_TRUE(view->resetWithParams(c.params, 200));
        EXPECT_EQ(view->slRadiusRelationType(), c.relation);
    }

    // Tip images apply only to a brush whose tip comes from images; data
    // that is no image is skipped.
    const QByteArray red = inkpane::UIImagePNGRepresentation(QVBrushManagerTestImage(QSize(8, 8), Qt::red));
    const QVariantList tips = {QVBrushManagerTestParam(0x2001, red, QBRPropertyTexture),
                               QVBrushManagerTestParam(0x2001, QByteArray("no image"), QBRPropertyTexture)};
    view->setHardness(0.5f);
    view->setTextureType(1);
    const QImage generated = view->textureImages().first();
    ASSERT_TRUE(
        view->resetWithParams(QVariantList{QVBrushManagerTestParam(0x200a, 1, QBRPropertyInt)} + tips, 200));
    ASSERT_EQ(view->textureImages().size(), 1);
    EXPECT_EQ(QVBrushManagerTestPixels(view->textureImages().first()), QVBrushManagerTestPixels(generated));

    ASSERT_TRUE(view->resetWithParams(tips, 200));
    ASSERT_EQ(view->textureImages().size(), 1);
    EXPECT_EQ(view->textureImages().first().size(), QSize(8, 8));

    // Of two parameters with one ID the last is applied.
    ASSERT_TRUE(view->resetWithParams(
        {QVBrushManagerTestParam(0x2002, 10.0f), QVBrushManagerTestParam(0x2002, 60.0f)}, 200));
    EXPECT_FLOAT_EQ(view->radius(), 60.0f);

    // An empty list only resets. The tip list stays: the view keeps a tip
    // to stamp with.
    view->setOpacity(0.3f);
    EXPECT_TRUE(view->resetWithParams({}, 200));
    EXPECT_FLOAT_EQ(view->opacity(), 1.0f);
    EXPECT_EQ(view->textureImages().size(), 1);
}

// A shader text from a brush is never compiled: it can only pick one of the
// canvas renderer's own blends.
TEST_F(QVBrushManagerTest, ABlendShaderTextOnlySelectsABuiltInBlend)
{
    const auto blend = [](const QString& text) {
        return QVBrushManagerTestParam(0x9006, text, inkpane::QBRPropertyString);
    };
    const QString multiply = inkpane::ESImageRender::multiplyFSHString().replace("_Bool", "bool");
    ASSERT_TRUE(view->resetWithParams({blend(multiply)}, 200));
    EXPECT_EQ(view->blendType(), inkpane::ESImageRender::Multiply);
    EXPECT_EQ(view->blendFragmentShaderString(), multiply);

    const QString foreign = QStringLiteral("out vec4 fragColor; void main() { fragColor = vec4(1.0); }");
    ASSERT_TRUE(view->resetWithParams({blend(foreign)}, 200));
    EXPECT_EQ(view->blendType(), inkpane::ESImageRender::Normal);
    EXPECT_EQ(view->blendFragmentShaderString(),
              inkpane::ESImageRender::normalFSHString().replace("_Bool", "bool"));
}

TEST_F(QVBrushManagerTest, AFileOfTwoBrushesAppliesTheSecond)
{
    const QString path = presetPath(QStringLiteral("two"));
    {
        auto file = inkpane::QBRCreate(path);
        ASSERT_TRUE(file);
        ASSERT_TRUE(inkpane::AddQBRInfo(file.get(), {200, 4097, 2}));
        for (const float radius : {10.0f, 50.0f}) {
            ASSERT_TRUE(inkpane::AddBrushName(file.get(), "brush"));
            inkpane::_QBRParamValue value;
            value.floatValue = radius;
            ASSERT_TRUE(
                inkpane::AddValue(file.get(), 0x2002, "setRadius:", inkpane::QBRPropertyFloat, value));
            ASSERT_TRUE(inkpane::AddValue(file.get(), 0, {}, 0, inkpane::_QBRParamValue()));
        }
        ASSERT_TRUE(inkpane::QBRClose(std::move(file)));
    }
    ASSERT_TRUE(view->resetWithQBRPath(path));
    EXPECT_FLOAT_EQ(view->radius(), 50.0f);
}

// Without a brush to apply the view keeps the one it has.
TEST_F(QVBrushManagerTest, APresetWithoutABrushLeavesTheViewAlone)
{
    const QString empty = presetPath(QStringLiteral("empty"));
    {
        auto file = inkpane::QBRCreate(empty);
        ASSERT_TRUE(file);
        ASSERT_TRUE(inkpane::AddQBRInfo(file.get(), {200, 4097, 0}));
        ASSERT_TRUE(inkpane::QBRClose(std::move(file)));
    }
    view->setRadius(50.0f);
    view->setOpacity(0.4f);
    for (const QString& path : {presetPath(QStringLiteral("missing")), empty, QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(view->resetWithQBRPath(path));
        EXPECT_FLOAT_EQ(view->radius(), 50.0f);
        EXPECT_FLOAT_EQ(view->opacity(), 0.4f);
    }
    EXPECT_FALSE(QVBrushManager::brushesWithQBRPath(presetPath(QStringLiteral("missing"))));
    EXPECT_FALSE(QVBrushManager::resetDrawView(nullptr, empty));
    EXPECT_FALSE(QVBrushManager::resetDrawView(nullptr, QVariantList(), 200));
}

// A save that cannot be completed answers false and keeps the old preset.
TEST_F(QVBrushManagerTest, AFailedSaveKeepsTheOldPreset)
{
    const QString path = presetPath(QStringLiteral("kept"));
    view->setRadius(40.0f);
    ASSERT_TRUE(QVBrushManager::saveParamsWithDrawView(view.get(), QStringLiteral("kept"), path));
    QFile preset(path);
    ASSERT_TRUE(preset.open(QIODevice::ReadOnly));
    const QByteArray before = preset.readAll();
    preset.close();

    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("folder.qbr")));
    EXPECT_FALSE(QVBrushManager::saveParamsWithDrawView(view.get(), QStringLiteral("x"),
                                                        presetPath(QStringLiteral("folder"))));
    EXPECT_FALSE(QVBrushManager::saveParamsWithDrawView(view.get(), QStringLiteral("x"),
                                                        home.filePath(QStringLiteral("no/such/folder.qbr"))));
    view->setRadius(10.0f);
    EXPECT_FALSE(QVBrushManager::saveParamsWithDrawView(nullptr, QStringLiteral("x"), path));
    EXPECT_FALSE(QVBrushManager::saveParamsWithDrawView(view.get(), QStringLiteral("x"), QString()));
    EXPECT_FALSE(QVBrushManager::saveParams({}, 200, QStringLiteral("x"), QString()));

    ASSERT_TRUE(preset.open(QIODevice::ReadOnly));
    EXPECT_EQ(preset.readAll(), before);
}

} // namespace
