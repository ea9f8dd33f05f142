#include "inkpane/QVBrush.h"

#include "render/utilities/ImageConversions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace QVBrush = inkpane::QVBrush;

// A parameter dictionary spelled with the keys as files and hosts use them.
QVariant qvBrushTestParam(int id, const QVariant& value, int type = 4101)
{
    QVariantMap param{{QStringLiteral("ID"), id},
                      {QStringLiteral("Method"), QStringLiteral("setSomething:")},
                      {QStringLiteral("PropertyType"), type}};
    if (value.isValid())
        param.insert(QStringLiteral("Property"), value);
    return param;
}

QByteArray qvBrushTestPng(const QColor& color, int width)
{
    QImage image(width, 2, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return inkpane::dataOfPNGFile(image);
}

TEST(QVBrushTest, DictionaryAccessorsReadTheirKeys)
{
    const QVariantList params{qvBrushTestParam(0x2002, 12.5f)};
    const QVariantMap brush{{QStringLiteral("BrushName"), QStringLiteral("Ink")},
                            {QStringLiteral("BrushVersion"), 200},
                            {QStringLiteral("BrushParams"), params}};
    EXPECT_EQ(QVBrush::brushName(brush), QStringLiteral("Ink"));
    EXPECT_EQ(QVBrush::brushVersion(brush), 200);
    EXPECT_EQ(QVBrush::brushParams(brush), params);
    EXPECT_EQ(QVBrush::brushVersion({}), 0);

    const QVariantMap param = params.first().toMap();
    EXPECT_EQ(QVBrush::key(param), 0x2002);
    EXPECT_EQ(QVBrush::method(param), QStringLiteral("setSomething:"));
    EXPECT_EQ(QVBrush::paramValue(param), QVariant(12.5f));
    EXPECT_EQ(QVBrush::type(param), 4101);
    EXPECT_EQ(QVBrush::key({}), 0);
    EXPECT_FALSE(QVBrush::paramValue({}).isValid());
}

TEST(QVBrushTest, LookupSeesTheFirstOfDuplicateIDs)
{
    const QVariantList params{qvBrushTestParam(0x1006, 0.25f), qvBrushTestParam(0x2002, 5.0f),
                              qvBrushTestParam(0x2002, 9.0f)};
    EXPECT_EQ(QVBrush::paramValueForKey(params, 0x2002), QVariant(5.0f));
    EXPECT_FLOAT_EQ(QVBrush::radius(params), 5.0f);
    EXPECT_FLOAT_EQ(QVBrush::opacity(params), 0.25f);
    EXPECT_FALSE(QVBrush::paramValueForKey(params, 0x2003).isValid());
}

TEST(QVBrushTest, MissingParametersReadAsNothing)
{
    const QVariantList params{qvBrushTestParam(0x800f, QVariant(), 4106)};
    EXPECT_EQ(QVBrush::brushType(params), 0);
    EXPECT_EQ(QVBrush::trackNum(params), 0u);
    EXPECT_FLOAT_EQ(QVBrush::radius(params), 0.0f);
    EXPECT_FALSE(QVBrush::flipX(params));
    EXPECT_FALSE(QVBrush::smudgeControl(params));
    const inkpane::LPControlParams triple = QVBrush::radiusControl(params);
    EXPECT_EQ(triple.pressure + triple.altitude + triple.speed, 0.0f);
    EXPECT_FALSE(QVBrush::renderColor(params).isValid());
    EXPECT_TRUE(QVBrush::blendFragmentShaderString(params).isNull());
    EXPECT_TRUE(QVBrush::maskImage(params).isNull());
    EXPECT_TRUE(QVBrush::slTextureImage(params).isNull());
    EXPECT_TRUE(QVBrush::textureImages(params).isEmpty());
}

TEST(QVBrushTest, BooleansCutTheirFloatOnlyWhereTheyShould)
{
    struct Case
    {
        const char* name;
        std::function<bool(const QVariantList&)> accessor;
        int id;
        QVariant value;
        bool expected;
    };
    const Case cases[] = {
        {"smudgeControl 0.6", QVBrush::smudgeControl, 0x100b, 0.6f, false},
        {"smudgeControl 1.0", QVBrush::smudgeControl, 0x100b, 1.0f, true},
        {"startRadianEnable 0.9", QVBrush::startRadianEnable, 0x200d, 0.9f, false},
        {"moveRadianEnable -1.5", QVBrush::moveRadianEnable, 0x200e, -1.5f, true},
        {"flipXTingle true", QVBrush::flipXTingle, 0x3014, true, true},
        {"flipYTingle 0.99", QVBrush::flipYTingle, 0x3015, 0.99, false},
        {"flipX 0.6", QVBrush::flipX, 0x2003, 0.6f, true},
        {"flipY 0", QVBrush::flipY, 0x2004, 0.0f, false},
        {"colorFul 2", QVBrush::colorFul, 0x1005, 2, true},
        {"smoothEnabled false", QVBrush::smoothEnabled, 0x7004, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accessor({qvBrushTestParam(c.id, c.value)}), c.expected) << c.name;
}

TEST(QVBrushTest, NumbersConvertByAccessor)
{
    const QVariantList params{qvBrushTestParam(0x1001, 2.7f, 4100), qvBrushTestParam(0x100d, -1.5, 4100),
                              qvBrushTestParam(0x300c, 5, 4100),    qvBrushTestParam(0x4012, 2, 4100),
                              qvBrushTestParam(0x4006, 3.75f),      qvBrushTestParam(0x4011, 1.5f),
                              qvBrushTestParam(0x200a, true, 4100)};
    EXPECT_EQ(QVBrush::brushType(params), 2);
    EXPECT_EQ(QVBrush::lineProcessType(params), -1);
    EXPECT_EQ(QVBrush::trackNum(params), 5u);
    EXPECT_EQ(QVBrush::slRadiusRelationType(params), 2u);
    // The counts keep their fractions here; only applying a brush cuts them.
    EXPECT_FLOAT_EQ(QVBrush::distributionCount(params), 3.75f);
    EXPECT_FLOAT_EQ(QVBrush::slDistbCount(params), 1.5f);
    EXPECT_EQ(QVBrush::textureType(params), 1);
}

// Every named accessor reads the ID of its property: each is given a list in
// which only its own ID holds a value.
TEST(QVBrushTest, EveryAccessorReadsItsOwnID)
{
    const std::pair<int, float (*)(const QVariantList&)> floats[] = {
        {0x1006, QVBrush::opacity},
        {0x2002, QVBrush::radius},
        {0x1007, QVBrush::flow},
        {0x1008, QVBrush::moistQuantity},
        {0x1009, QVBrush::loadQuantity},
        {0x100a, QVBrush::mixQuantity},
        {0x100c, QVBrush::smudgeControlValue},
        {0x200b, QVBrush::hardness},
        {0x200c, QVBrush::textureControlValue},
        {0x800e, QVBrush::maskScale},
        {0x2008, QVBrush::pointsDistance},
        {0x3008, QVBrush::sensitivity},
        {0x3007, QVBrush::speedSencitive},
        {0x3006, QVBrush::minRadius},
        {0x3016, QVBrush::maxRadius},
        {0x3009, QVBrush::startRadius},
        {0x300a, QVBrush::strokeControlValue},
        {0x300b, QVBrush::endRadius},
        {0x3002, QVBrush::radiusTingle},
        {0x4003, QVBrush::distribution},
        {0x4006, QVBrush::distributionCount},
        {0x4007, QVBrush::distributionCountTingle},
        {0x2005, QVBrush::radian},
        {0x300d, QVBrush::radianTingle},
        {0x2006, QVBrush::roundness},
        {0x3010, QVBrush::roundnessTingle},
        {0x3011, QVBrush::minRoundness},
        {0x6009, QVBrush::minFlow},
        {0x600c, QVBrush::maxFlow},
        {0x6006, QVBrush::flowTingle},
        {0x6008, QVBrush::decay},
        {0x5002, QVBrush::colorTingle},
        {0x5005, QVBrush::hueTingle},
        {0x5006, QVBrush::saturationTingle},
        {0x5007, QVBrush::brightnessTingle},
        {0x400d, QVBrush::slRadius},
        {0x400e, QVBrush::slPointsDistance},
        {0x400f, QVBrush::slDistribution},
        {0x4011, QVBrush::slDistbCount},
        {0x4013, QVBrush::relationValue},
    };
    for (const auto& [id, accessor] : floats) {
        EXPECT_FLOAT_EQ(accessor({qvBrushTestParam(id, 7.5f)}), 7.5f) << std::hex << id;
        EXPECT_FLOAT_EQ(accessor({qvBrushTestParam(id + 1, 7.5f), qvBrushTestParam(id - 1, 7.5f)}), 0.0f)
            << std::hex << id;
    }

    const std::pair<int, bool (*)(const QVariantList&)> booleans[] = {
        {0x2003, QVBrush::flipX},
        {0x2004, QVBrush::flipY},
        {0x800d, QVBrush::needMaskTexture},
        {0x2007, QVBrush::pointsDistanceEnabled},
        {0x7004, QVBrush::smoothEnabled},
        {0x1005, QVBrush::colorFul},
        {0x4002, QVBrush::disTwoAxes},
        {0x8002, QVBrush::textureTingleEnabled},
        {0x400a, QVBrush::repeatedlyRenderEnabled},
        {0x4010, QVBrush::slDistbTwoAxes},
        {0x100b, QVBrush::smudgeControl},
        {0x200d, QVBrush::startRadianEnable},
        {0x200e, QVBrush::moveRadianEnable},
        {0x3014, QVBrush::flipXTingle},
        {0x3015, QVBrush::flipYTingle},
    };
    for (const auto& [id, accessor] : booleans) {
        EXPECT_TRUE(accessor({qvBrushTestParam(id, 1.0f)})) << std::hex << id;
        EXPECT_FALSE(accessor({qvBrushTestParam(id + 1, 1.0f), qvBrushTestParam(id - 1, 1.0f)}))
            << std::hex << id;
    }

    const std::pair<int, int32_t (*)(const QVariantList&)> integers[] = {
        {0x1001, QVBrush::brushType},
        {0x1002, QVBrush::blendType},
        {0x200a, QVBrush::textureType},
        {0x100d, QVBrush::lineProcessType},
    };
    for (const auto& [id, accessor] : integers)
        EXPECT_EQ(accessor({qvBrushTestParam(id, 3, 4100)}), 3) << std::hex << id;
    EXPECT_EQ(QVBrush::trackNum({qvBrushTestParam(0x300c, 3, 4100)}), 3u);
    EXPECT_EQ(QVBrush::slRadiusRelationType({qvBrushTestParam(0x4012, 3, 4100)}), 3u);

    const std::pair<int, QString (*)(const QVariantList&)> texts[] = {
        {0x9001, QVBrush::baselineVertexShaderString}, {0x9002, QVBrush::baselineFragmentShaderString},
        {0x9003, QVBrush::sublineVertexShaderString},  {0x9004, QVBrush::sublineFragmentShaderString},
        {0x9006, QVBrush::blendFragmentShaderString},
    };
    for (const auto& [id, accessor] : texts)
        EXPECT_EQ(accessor({qvBrushTestParam(id, QStringLiteral("void main() {}"), 4105)}),
                  QStringLiteral("void main() {}"))
            << std::hex << id;

    const QColor red(255, 0, 0, 128);
    EXPECT_EQ(QVBrush::renderColor({qvBrushTestParam(0x1003, red, 4103)}), red);
    EXPECT_EQ(QVBrush::backRenderColor({qvBrushTestParam(0x1004, red, 4103)}), red);
}

TEST(QVBrushTest, ControlTriplesReadThirdFirstSecond)
{
    const std::pair<int, inkpane::LPControlParams (*)(const QVariantList&)> triples[] = {
        {0x3101, QVBrush::radiusControl},
        {0x3201, QVBrush::radianControl},
        {0x3301, QVBrush::roundnessControl},
        {0x4101, QVBrush::distributionControl},
        {0x4201, QVBrush::distributionCountControl},
        {0x5101, QVBrush::colorControl},
        {0x6101, QVBrush::flowControl},
        {0x8101, QVBrush::textureControl},
    };
    for (const auto& [firstID, accessor] : triples) {
        const inkpane::LPControlParams triple =
            accessor({qvBrushTestParam(firstID, 3.0f), qvBrushTestParam(firstID + 1, 1.0f),
                      qvBrushTestParam(firstID + 2, 2.0f)});
        EXPECT_FLOAT_EQ(triple.pressure, 1.0f) << std::hex << firstID;
        EXPECT_FLOAT_EQ(triple.altitude, 2.0f) << std::hex << firstID;
        EXPECT_FLOAT_EQ(triple.speed, 3.0f) << std::hex << firstID;
    }
}

TEST(QVBrushTest, ImagesDecodeFromTheirData)
{
    const QVariantList params{
        qvBrushTestParam(0x2001, qvBrushTestPng(Qt::red, 3), 4106),
        qvBrushTestParam(0x2002, 10.0f),
        qvBrushTestParam(0x2001, QByteArray("not a picture"), 4106),
        qvBrushTestParam(0x2001, qvBrushTestPng(Qt::blue, 5), 4106),
        qvBrushTestParam(0x800f, qvBrushTestPng(Qt::green, 7), 4106),
        qvBrushTestParam(0x400b, qvBrushTestPng(Qt::white, 9), 4106),
    };
    const QList<QImage> tips = QVBrush::textureImages(params);
    ASSERT_EQ(tips.size(), 2);
    EXPECT_EQ(tips[0].width(), 3);
    EXPECT_EQ(tips[0].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(tips[1].width(), 5);
    EXPECT_EQ(QVBrush::maskImage(params).width(), 7);
    EXPECT_EQ(QVBrush::slTextureImage(params).width(), 9);
    EXPECT_TRUE(QVBrush::maskImage({qvBrushTestParam(0x800f, QByteArray("broken"), 4106)}).isNull());
}

} // namespace
