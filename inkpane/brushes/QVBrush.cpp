#include "inkpane/QVBrush.h"

#include "render/utilities/ImageConversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace inkpane {

const QString kBrushParamIDValueKey = QStringLiteral("ID");
const QString kBrushParamMethodValueKey = QStringLiteral("Method");
const QString kBrushParamPropertyValueKey = QStringLiteral("Property");
const QString kBrushParamPropertyTypeKey = QStringLiteral("PropertyType");
const QString kBrushNameKey = QStringLiteral("BrushName");
const QString kBrushVersionKey = QStringLiteral("BrushVersion");
const QString kBrushParamsKey = QStringLiteral("BrushParams");

namespace QVBrush {

namespace {

// A number's value cut toward zero, kept inside 32 bits (where a cast from an
// out-of-range floating value would be undefined).
int32_t QVBrushTruncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(value), double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

// A float cut toward zero, as a boolean: 0.9 is false, 1.0 true.
bool QVBrushCutBool(const QVariant& value)
{
    return std::trunc(floatValue(value)) != 0.0f;
}

LPControlParams QVBrushTriple(const QVariantList& params, int32_t firstID)
{
    // The lowest ID holds the third component, the next two the first and
    // the second.
    LPControlParams triple;
    triple.speed = floatValue(paramValueForKey(params, firstID));
    triple.pressure = floatValue(paramValueForKey(params, firstID + 1));
    triple.altitude = floatValue(paramValueForKey(params, firstID + 2));
    return triple;
}

std::size_t QVBrushSize(const QVariant& value)
{
    return static_cast<std::size_t>(value.toULongLong());
}

QColor QVBrushColor(const QVariant& value)
{
    return value.value<QColor>();
}

QString QVBrushString(const QVariant& value)
{
    return value.toString();
}

QImage QVBrushImage(const QVariantList& params, int32_t id)
{
    return imageWithData(paramValueForKey(params, id).toByteArray());
}

} // namespace

int32_t intValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Float:
    case QMetaType::Double:
        return QVBrushTruncatedInt(value.toDouble());
    default:
        // Integers wider than 32 bits keep their low 32 bits.
        return static_cast<int32_t>(value.toLongLong());
    }
}

float floatValue(const QVariant& value)
{
    return value.toFloat();
}

bool boolValue(const QVariant& value)
{
    return value.toBool();
}

QString brushName(const QVariantMap& brush)
{
    return brush.value(kBrushNameKey).toString();
}

QVariantList brushParams(const QVariantMap& brush)
{
    return brush.value(kBrushParamsKey).toList();
}

int32_t brushVersion(const QVariantMap& brush)
{
    return intValue(brush.value(kBrushVersionKey));
}

int32_t key(const QVariantMap& param)
{
    return intValue(param.value(kBrushParamIDValueKey));
}

QString method(const QVariantMap& param)
{
    return param.value(kBrushParamMethodValueKey).toString();
}

QVariant paramValue(const QVariantMap& param)
{
    return param.value(kBrushParamPropertyValueKey);
}

int32_t type(const QVariantMap& param)
{
    return intValue(param.value(kBrushParamPropertyTypeKey));
}

QVariant paramValueForKey(const QVariantList& params, int32_t id)
{
    for (const QVariant& item : params) {
        const QVariantMap param = item.toMap();
        if (key(param) == id)
            return paramValue(param);
    }
    return {};
}

#define QVBRUSH_ACCESSOR(Result, name, id, conversion)                                                       \
    Result name(const QVariantList& params)                                                                  \
    {                                                                                                        \
        return conversion(paramValueForKey(params, id));                                                     \
    }

QVBRUSH_ACCESSOR(int32_t, brushType, BrushParamBrushType, intValue)
QVBRUSH_ACCESSOR(int32_t, blendType, BrushParamBlendType, intValue)
QVBRUSH_ACCESSOR(int32_t, textureType, BrushParamTextureType, intValue)
QVBRUSH_ACCESSOR(int32_t, lineProcessType, BrushParamLineProcessType, intValue)
QVBRUSH_ACCESSOR(std::size_t, trackNum, BrushParamTrackNum, QVBrushSize)
QVBRUSH_ACCESSOR(std::size_t, slRadiusRelationType, BrushParamSlRadiusRelationType, QVBrushSize)

QVBRUSH_ACCESSOR(QColor, renderColor, BrushParamRenderColor, QVBrushColor)
QVBRUSH_ACCESSOR(QColor, backRenderColor, BrushParamBackRenderColor, QVBrushColor)
QVBRUSH_ACCESSOR(QString, baselineVertexShaderString, BrushParamBaselineVertexShaderString, QVBrushString)
QVBRUSH_ACCESSOR(QString, baselineFragmentShaderString, BrushParamBaselineFragmentShaderString, QVBrushString)
QVBRUSH_ACCESSOR(QString, sublineVertexShaderString, BrushParamSublineVertexShaderString, QVBrushString)
QVBRUSH_ACCESSOR(QString, sublineFragmentShaderString, BrushParamSublineFragmentShaderString, QVBrushString)
QVBRUSH_ACCESSOR(QString, blendFragmentShaderString, BrushParamBlendFragmentShaderString, QVBrushString)

QVBRUSH_ACCESSOR(bool, flipX, BrushParamFlipX, boolValue)
QVBRUSH_ACCESSOR(bool, flipY, BrushParamFlipY, boolValue)
QVBRUSH_ACCESSOR(bool, needMaskTexture, BrushParamNeedMaskTexture, boolValue)
QVBRUSH_ACCESSOR(bool, pointsDistanceEnabled, BrushParamPointsDistanceEnabled, boolValue)
QVBRUSH_ACCESSOR(bool, smoothEnabled, BrushParamSmoothEnabled, boolValue)
QVBRUSH_ACCESSOR(bool, colorFul, BrushParamColorFul, boolValue)
QVBRUSH_ACCESSOR(bool, disTwoAxes, BrushParamDisTwoAxes, boolValue)
QVBRUSH_ACCESSOR(bool, textureTingleEnabled, BrushParamTextureTingleEnabled, boolValue)
QVBRUSH_ACCESSOR(bool, repeatedlyRenderEnabled, BrushParamRepeatedlyRenderEnabled, boolValue)
QVBRUSH_ACCESSOR(bool, slDistbTwoAxes, BrushParamSlDistbTwoAxes, boolValue)

QVBRUSH_ACCESSOR(bool, smudgeControl, BrushParamSmudgeControl, QVBrushCutBool)
QVBRUSH_ACCESSOR(bool, startRadianEnable, BrushParamStartRadianEnable, QVBrushCutBool)
QVBRUSH_ACCESSOR(bool, moveRadianEnable, BrushParamMoveRadianEnable, QVBrushCutBool)
QVBRUSH_ACCESSOR(bool, flipXTingle, BrushParamFlipXTingle, QVBrushCutBool)
QVBRUSH_ACCESSOR(bool, flipYTingle, BrushParamFlipYTingle, QVBrushCutBool)

QVBRUSH_ACCESSOR(float, opacity, BrushParamOpacity, floatValue)
QVBRUSH_ACCESSOR(float, radius, BrushParamRadius, floatValue)
QVBRUSH_ACCESSOR(float, flow, BrushParamFlow, floatValue)
QVBRUSH_ACCESSOR(float, moistQuantity, BrushParamMoistQuantity, floatValue)
QVBRUSH_ACCESSOR(float, loadQuantity, BrushParamLoadQuantity, floatValue)
QVBRUSH_ACCESSOR(float, mixQuantity, BrushParamMixQuantity, floatValue)
QVBRUSH_ACCESSOR(float, smudgeControlValue, BrushParamSmudgeControlValue, floatValue)
QVBRUSH_ACCESSOR(float, hardness, BrushParamHardness, floatValue)
QVBRUSH_ACCESSOR(float, textureControlValue, BrushParamTextureControlValue, floatValue)
QVBRUSH_ACCESSOR(float, maskScale, BrushParamMaskScale, floatValue)
QVBRUSH_ACCESSOR(float, pointsDistance, BrushParamPointsDistance, floatValue)
QVBRUSH_ACCESSOR(float, sensitivity, BrushParamSensitivity, floatValue)
QVBRUSH_ACCESSOR(float, speedSencitive, BrushParamSpeedSencitive, floatValue)
QVBRUSH_ACCESSOR(float, minRadius, BrushParamMinRadius, floatValue)
QVBRUSH_ACCESSOR(float, maxRadius, BrushParamMaxRadius, floatValue)
QVBRUSH_ACCESSOR(float, startRadius, BrushParamStartRadius, floatValue)
QVBRUSH_ACCESSOR(float, strokeControlValue, BrushParamStrokeControlValue, floatValue)
QVBRUSH_ACCESSOR(float, endRadius, BrushParamEndRadius, floatValue)
QVBRUSH_ACCESSOR(float, radiusTingle, BrushParamRadiusTingle, floatValue)
QVBRUSH_ACCESSOR(float, distribution, BrushParamDistribution, floatValue)
QVBRUSH_ACCESSOR(float, distributionCount, BrushParamDistributionCount, floatValue)
QVBRUSH_ACCESSOR(float, distributionCountTingle, BrushParamDistributionCountTingle, floatValue)
QVBRUSH_ACCESSOR(float, radian, BrushParamRadian, floatValue)
QVBRUSH_ACCESSOR(float, radianTingle, BrushParamRadianTingle, floatValue)
QVBRUSH_ACCESSOR(float, roundness, BrushParamRoundness, floatValue)
QVBRUSH_ACCESSOR(float, roundnessTingle, BrushParamRoundnessTingle, floatValue)
QVBRUSH_ACCESSOR(float, minRoundness, BrushParamMinRoundness, floatValue)
QVBRUSH_ACCESSOR(float, minFlow, BrushParamMinFlow, floatValue)
QVBRUSH_ACCESSOR(float, maxFlow, BrushParamMaxFlow, floatValue)
QVBRUSH_ACCESSOR(float, flowTingle, BrushParamFlowTingle, floatValue)
QVBRUSH_ACCESSOR(float, decay, BrushParamDecay, floatValue)
QVBRUSH_ACCESSOR(float, colorTingle, BrushParamColorTingle, floatValue)
QVBRUSH_ACCESSOR(float, hueTingle, BrushParamHueTingle, floatValue)
QVBRUSH_ACCESSOR(float, saturationTingle, BrushParamSaturationTingle, floatValue)
QVBRUSH_ACCESSOR(float, brightnessTingle, BrushParamBrightnessTingle, floatValue)
QVBRUSH_ACCESSOR(float, slRadius, BrushParamSlRadius, floatValue)
QVBRUSH_ACCESSOR(float, slPointsDistance, BrushParamSlPointsDistance, floatValue)
QVBRUSH_ACCESSOR(float, slDistribution, BrushParamSlDistribution, floatValue)
QVBRUSH_ACCESSOR(float, slDistbCount, BrushParamSlDistbCount, floatValue)
QVBRUSH_ACCESSOR(float, relationValue, BrushParamRelationValue, floatValue)

// Accessors that read more than one parameter or decode the value.
#define QVBRUSH_LIST_ACCESSOR(Result, name, id, read)                                                        \
    Result name(const QVariantList& params)                                                                  \
    {                                                                                                        \
        return read(params, id);                                                                             \
    }

QVBRUSH_LIST_ACCESSOR(LPControlParams, radiusControl, BrushParamRadiusControlSpeed, QVBrushTriple)
QVBRUSH_LIST_ACCESSOR(LPControlParams, radianControl, BrushParamRadianControlSpeed, QVBrushTriple)
QVBRUSH_LIST_ACCESSOR(LPControlParams, roundnessControl, BrushParamRoundnessControlSpeed, QVBrushTriple)
QVBRUSH_LIST_ACCESSOR(LPControlParams, distributionControl, BrushParamDistributionControlSpeed, QVBrushTriple)
QVBRUSH_LIST_ACCESSOR(LPControlParams, distributionCountControl, BrushParamDistributionCountControlSpeed,
                      QVBrushTriple)
QVBRUSH_LIST_ACCESSOR(LPControlParams, colorControl, BrushParamColorControlSpeed, QVBrushTriple)
QVBRUSH_LIST_ACCESSOR(LPControlParams, flowControl, BrushParamFlowControlSpeed, QVBrushTriple)
QVBRUSH_LIST_ACCESSOR(LPControlParams, textureControl, BrushParamTextureControlSpeed, QVBrushTriple)
QVBRUSH_LIST_ACCESSOR(QImage, maskImage, BrushParamMaskImage, QVBrushImage)
QVBRUSH_LIST_ACCESSOR(QImage, slTextureImage, BrushParamSlTextureImage, QVBrushImage)

#undef QVBRUSH_LIST_ACCESSOR
#undef QVBRUSH_ACCESSOR

QList<QImage> textureImages(const QVariantList& params)
{
    QList<QImage> images;
    for (const QVariant& item : params) {
        const QVariantMap param = item.toMap();
        if (key(param) != BrushParamTextureImages)
            continue;
        const QImage image = imageWithData(paramValue(param).toByteArray());
        if (!image.isNull())
            images.append(image);
    }
    return images;
}

} // namespace QVBrush

} // namespace inkpane
