#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/LPTypes.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

// How a brush of the drawing view travels outside the view.
//
// A brush is an ordered parameter list (QVariantList of QVariantMap), one
// parameter dictionary per value: "ID" (the parameter ID below), "Method" (the
// view setter the value belongs to, "setRadius:"), "Property" (the value: bool,
// int, float, double, QColor, QString or QByteArray; absent when there is
// none) and "PropertyType" (the type code below). A brush dictionary read from
// a file wraps one list with "BrushName" and "BrushVersion". Only the ID
// identifies a parameter; applying a brush looks at the ID and the value.
//
// Everything here is a plain function over values: safe on any thread.
namespace inkpane {

// Keys of a parameter dictionary.
INKPANE_EXPORT extern const QString kBrushParamIDValueKey;       // "ID"
INKPANE_EXPORT extern const QString kBrushParamMethodValueKey;   // "Method"
INKPANE_EXPORT extern const QString kBrushParamPropertyValueKey; // "Property"
INKPANE_EXPORT extern const QString kBrushParamPropertyTypeKey;  // "PropertyType"
// Keys of a brush dictionary.
INKPANE_EXPORT extern const QString kBrushNameKey;    // "BrushName"
INKPANE_EXPORT extern const QString kBrushVersionKey; // "BrushVersion"
INKPANE_EXPORT extern const QString kBrushParamsKey;  // "BrushParams"

// Property type codes: how a value is stored in a brush file and which kind of
// value the dictionary holds. 4098, 4099 and unknown codes carry no value and
// read back as the integer 0. A separate set from the parameter IDs, although
// the numbers overlap.
enum QBRPropertyType : int32_t {
    QBRPropertyBool = 4097,
    QBRPropertyInt = 4100,
    QBRPropertyFloat = 4101,
    QBRPropertyDouble = 4102,
    QBRPropertyColor = 4103,
    QBRPropertyChar = 4104,
    QBRPropertyString = 4105,
    QBRPropertyTexture = 4106,
};

// Parameter IDs, each standing for one property of the drawing view. A control
// triple (LPControlParams) travels as three consecutive IDs in the fixed order
// third component (speed), first (pressure), second (altitude).
enum BrushParamID : int32_t {
    // Base settings.
    BrushParamBrushType = 0x1001,
    BrushParamBlendType = 0x1002,
    BrushParamRenderColor = 0x1003,
    BrushParamBackRenderColor = 0x1004,
    BrushParamColorFul = 0x1005,
    BrushParamOpacity = 0x1006,
    BrushParamFlow = 0x1007,
    BrushParamMoistQuantity = 0x1008,
    BrushParamLoadQuantity = 0x1009,
    BrushParamMixQuantity = 0x100a,
    BrushParamSmudgeControl = 0x100b,
    BrushParamSmudgeControlValue = 0x100c,
    BrushParamLineProcessType = 0x100d,

    // The tip.
    BrushParamTextureImages = 0x2001, // one parameter per tip image
    BrushParamRadius = 0x2002,
    BrushParamFlipX = 0x2003,
    BrushParamFlipY = 0x2004,
    BrushParamRadian = 0x2005,
    BrushParamRoundness = 0x2006,
    BrushParamPointsDistanceEnabled = 0x2007,
    BrushParamPointsDistance = 0x2008,
    BrushParamTextureType = 0x200a,
    BrushParamHardness = 0x200b,
    BrushParamTextureControlValue = 0x200c,
    BrushParamStartRadianEnable = 0x200d,
    BrushParamMoveRadianEnable = 0x200e,

    // Radius and angle dynamics.
    BrushParamRadiusTingle = 0x3002,
    BrushParamMinRadius = 0x3006,
    BrushParamSpeedSencitive = 0x3007,
    BrushParamSensitivity = 0x3008,
    BrushParamStartRadius = 0x3009,
    BrushParamStrokeControlValue = 0x300a,
    BrushParamEndRadius = 0x300b,
    BrushParamTrackNum = 0x300c,
    BrushParamRadianTingle = 0x300d,
    BrushParamRoundnessTingle = 0x3010,
    BrushParamMinRoundness = 0x3011,
    BrushParamFlipXTingle = 0x3014,
    BrushParamFlipYTingle = 0x3015,
    BrushParamMaxRadius = 0x3016,
    BrushParamRadiusControlSpeed = 0x3101,
    BrushParamRadiusControlPressure = 0x3102,
    BrushParamRadiusControlAltitude = 0x3103,
    BrushParamRadianControlSpeed = 0x3201,
    BrushParamRadianControlPressure = 0x3202,
    BrushParamRadianControlAltitude = 0x3203,
    BrushParamRoundnessControlSpeed = 0x3301,
    BrushParamRoundnessControlPressure = 0x3302,
    BrushParamRoundnessControlAltitude = 0x3303,

    // Scatter and the sub line.
    BrushParamDisTwoAxes = 0x4002,
    BrushParamDistribution = 0x4003,
    BrushParamDistributionCount = 0x4006,
    BrushParamDistributionCountTingle = 0x4007,
    BrushParamRepeatedlyRenderEnabled = 0x400a,
    BrushParamSlTextureImage = 0x400b,
    BrushParamSlRadius = 0x400d,
    BrushParamSlPointsDistance = 0x400e,
    BrushParamSlDistribution = 0x400f,
    BrushParamSlDistbTwoAxes = 0x4010,
    BrushParamSlDistbCount = 0x4011,
    BrushParamSlRadiusRelationType = 0x4012,
    BrushParamRelationValue = 0x4013,
    BrushParamDistributionControlSpeed = 0x4101,
    BrushParamDistributionControlPressure = 0x4102,
    BrushParamDistributionControlAltitude = 0x4103,
    BrushParamDistributionCountControlSpeed = 0x4201,
    BrushParamDistributionCountControlPressure = 0x4202,
    BrushParamDistributionCountControlAltitude = 0x4203,

    // Colour jitter.
    BrushParamColorTingle = 0x5002,
    BrushParamHueTingle = 0x5005,
    BrushParamSaturationTingle = 0x5006,
    BrushParamBrightnessTingle = 0x5007,
    BrushParamColorControlSpeed = 0x5101,
    BrushParamColorControlPressure = 0x5102,
    BrushParamColorControlAltitude = 0x5103,

    // Flow dynamics.
    BrushParamFlowTingle = 0x6006,
    BrushParamDecay = 0x6008,
    BrushParamMinFlow = 0x6009,
    BrushParamMaxFlow = 0x600c,
    BrushParamFlowControlSpeed = 0x6101,
    BrushParamFlowControlPressure = 0x6102,
    BrushParamFlowControlAltitude = 0x6103,

    // Smoothing.
    BrushParamSmoothEnabled = 0x7004,

    // Texture jitter and the mask.
    BrushParamTextureTingleEnabled = 0x8002,
    BrushParamNeedMaskTexture = 0x800d,
    BrushParamMaskScale = 0x800e,
    BrushParamMaskImage = 0x800f,
    BrushParamTextureControlSpeed = 0x8101,
    BrushParamTextureControlPressure = 0x8102,
    BrushParamTextureControlAltitude = 0x8103,

    // Shader texts: readable here; only the blend text is ever applied to a view.
    BrushParamBaselineVertexShaderString = 0x9001,
    BrushParamBaselineFragmentShaderString = 0x9002,
    BrushParamSublineVertexShaderString = 0x9003,
    BrushParamSublineFragmentShaderString = 0x9004,
    BrushParamBlendFragmentShaderString = 0x9006,

    // Lists of the older version 100 only: whether a group of controls is on
    // (boolean) and the preset index (integer) each control triple is set from.
    BrushParamV100RadiusControlsEnabled = 0x3001, // radius, radian and roundness
    BrushParamV100RadiusControlIndex = 0x3003,
    BrushParamV100RadianControlIndex = 0x300e,
    BrushParamV100RoundnessControlIndex = 0x3012,
    BrushParamV100DistributionControlsEnabled = 0x4001, // scatter and scatter count
    BrushParamV100DistributionControlIndex = 0x4004,
    BrushParamV100DistributionCountControlIndex = 0x4008,
    BrushParamV100ColorControlEnabled = 0x5001,
    BrushParamV100ColorControlIndex = 0x5003,
    BrushParamV100FlowControlEnabled = 0x6001,
    BrushParamV100FlowControlIndex = 0x6007,
    BrushParamV100TextureControlEnabled = 0x8001,
    BrushParamV100TextureControlIndex = 0x8005,
};

// Accessors over brush dictionaries, parameter dictionaries and parameter
// lists. The application has a class of the same name; this is a namespace of
// functions: QVBrush::radius(params).
namespace QVBrush {

// Value conversions shared by the accessors, the file writer and the brush
// manager. Integers from a floating value are cut toward zero.
INKPANE_EXPORT int32_t intValue(const QVariant& value);
INKPANE_EXPORT float floatValue(const QVariant& value);
INKPANE_EXPORT bool boolValue(const QVariant& value);

// A brush dictionary: its name, its parameter list, its version (0 when
// absent).
INKPANE_EXPORT QString brushName(const QVariantMap& brush);
INKPANE_EXPORT QVariantList brushParams(const QVariantMap& brush);
INKPANE_EXPORT int32_t brushVersion(const QVariantMap& brush);

// A parameter dictionary: its ID (0 when absent), method text, value (invalid
// when absent) and type code.
INKPANE_EXPORT int32_t key(const QVariantMap& param);
INKPANE_EXPORT QString method(const QVariantMap& param);
INKPANE_EXPORT QVariant paramValue(const QVariantMap& param);
INKPANE_EXPORT int32_t type(const QVariantMap& param);

// The value of the first parameter of the list whose ID is `key`; an invalid
// QVariant when none has it. Later duplicates are never seen.
INKPANE_EXPORT QVariant paramValueForKey(const QVariantList& params, int32_t key);

// Named accessors: paramValueForKey of the property's ID, converted. A missing
// parameter gives 0, false, an all-zero triple, an invalid colour, a null text
// or a null image.
INKPANE_EXPORT int32_t brushType(const QVariantList& params);
INKPANE_EXPORT int32_t blendType(const QVariantList& params);
INKPANE_EXPORT int32_t textureType(const QVariantList& params);
INKPANE_EXPORT int32_t lineProcessType(const QVariantList& params);
INKPANE_EXPORT std::size_t trackNum(const QVariantList& params);
INKPANE_EXPORT std::size_t slRadiusRelationType(const QVariantList& params);

INKPANE_EXPORT QColor renderColor(const QVariantList& params);
INKPANE_EXPORT QColor backRenderColor(const QVariantList& params);
INKPANE_EXPORT QString baselineVertexShaderString(const QVariantList& params);
INKPANE_EXPORT QString baselineFragmentShaderString(const QVariantList& params);
INKPANE_EXPORT QString sublineVertexShaderString(const QVariantList& params);
INKPANE_EXPORT QString sublineFragmentShaderString(const QVariantList& params);
INKPANE_EXPORT QString blendFragmentShaderString(const QVariantList& params);

// The value's boolean: any non-zero number is true.
INKPANE_EXPORT bool flipX(const QVariantList& params);
INKPANE_EXPORT bool flipY(const QVariantList& params);
INKPANE_EXPORT bool needMaskTexture(const QVariantList& params);
INKPANE_EXPORT bool pointsDistanceEnabled(const QVariantList& params);
INKPANE_EXPORT bool smoothEnabled(const QVariantList& params);
INKPANE_EXPORT bool colorFul(const QVariantList& params);
INKPANE_EXPORT bool disTwoAxes(const QVariantList& params);
INKPANE_EXPORT bool textureTingleEnabled(const QVariantList& params);
INKPANE_EXPORT bool repeatedlyRenderEnabled(const QVariantList& params);
INKPANE_EXPORT bool slDistbTwoAxes(const QVariantList& params);

// The value's float cut toward zero, as a boolean: 0.9 is false.
INKPANE_EXPORT bool smudgeControl(const QVariantList& params);
INKPANE_EXPORT bool startRadianEnable(const QVariantList& params);
INKPANE_EXPORT bool moveRadianEnable(const QVariantList& params);
INKPANE_EXPORT bool flipXTingle(const QVariantList& params);
INKPANE_EXPORT bool flipYTingle(const QVariantList& params);

// The value's float, not cut (also distributionCount and slDistbCount).
INKPANE_EXPORT float opacity(const QVariantList& params);
INKPANE_EXPORT float radius(const QVariantList& params);
INKPANE_EXPORT float flow(const QVariantList& params);
INKPANE_EXPORT float moistQuantity(const QVariantList& params);
INKPANE_EXPORT float loadQuantity(const QVariantList& params);
INKPANE_EXPORT float mixQuantity(const QVariantList& params);
INKPANE_EXPORT float smudgeControlValue(const QVariantList& params);
INKPANE_EXPORT float hardness(const QVariantList& params);
INKPANE_EXPORT float textureControlValue(const QVariantList& params);
INKPANE_EXPORT float maskScale(const QVariantList& params);
INKPANE_EXPORT float pointsDistance(const QVariantList& params);
INKPANE_EXPORT float sensitivity(const QVariantList& params);
INKPANE_EXPORT float speedSencitive(const QVariantList& params);
INKPANE_EXPORT float minRadius(const QVariantList& params);
INKPANE_EXPORT float maxRadius(const QVariantList& params);
INKPANE_EXPORT float startRadius(const QVariantList& params);
INKPANE_EXPORT float strokeControlValue(const QVariantList& params);
INKPANE_EXPORT float endRadius(const QVariantList& params);
INKPANE_EXPORT float radiusTingle(const QVariantList& params);
INKPANE_EXPORT float distribution(const QVariantList& params);
INKPANE_EXPORT float distributionCount(const QVariantList& params);
INKPANE_EXPORT float distributionCountTingle(const QVariantList& params);
INKPANE_EXPORT float radian(const QVariantList& params);
INKPANE_EXPORT float radianTingle(const QVariantList& params);
INKPANE_EXPORT float roundness(const QVariantList& params);
INKPANE_EXPORT float roundnessTingle(const QVariantList& params);
INKPANE_EXPORT float minRoundness(const QVariantList& params);
INKPANE_EXPORT float minFlow(const QVariantList& params);
INKPANE_EXPORT float maxFlow(const QVariantList& params);
INKPANE_EXPORT float flowTingle(const QVariantList& params);
INKPANE_EXPORT float decay(const QVariantList& params);
INKPANE_EXPORT float colorTingle(const QVariantList& params);
INKPANE_EXPORT float hueTingle(const QVariantList& params);
INKPANE_EXPORT float saturationTingle(const QVariantList& params);
INKPANE_EXPORT float brightnessTingle(const QVariantList& params);
INKPANE_EXPORT float slRadius(const QVariantList& params);
INKPANE_EXPORT float slPointsDistance(const QVariantList& params);
INKPANE_EXPORT float slDistribution(const QVariantList& params);
INKPANE_EXPORT float slDistbCount(const QVariantList& params);
INKPANE_EXPORT float relationValue(const QVariantList& params);

// Control triples, from their three IDs.
INKPANE_EXPORT LPControlParams radiusControl(const QVariantList& params);
INKPANE_EXPORT LPControlParams radianControl(const QVariantList& params);
INKPANE_EXPORT LPControlParams roundnessControl(const QVariantList& params);
INKPANE_EXPORT LPControlParams distributionControl(const QVariantList& params);
INKPANE_EXPORT LPControlParams distributionCountControl(const QVariantList& params);
INKPANE_EXPORT LPControlParams colorControl(const QVariantList& params);
INKPANE_EXPORT LPControlParams flowControl(const QVariantList& params);
INKPANE_EXPORT LPControlParams textureControl(const QVariantList& params);

// Images decoded from the data values (PNG as the writer stores them).
INKPANE_EXPORT QImage maskImage(const QVariantList& params);
INKPANE_EXPORT QImage slTextureImage(const QVariantList& params);
// Every tip image parameter that decodes, in list order; empty when none.
INKPANE_EXPORT QList<QImage> textureImages(const QVariantList& params);

} // namespace QVBrush

} // namespace inkpane
