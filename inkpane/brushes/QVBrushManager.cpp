#include "inkpane/QVBrushManager.h"

#include "inkpane/QVBrush.h"
#include "inkpane/QVDrawView.h"

#include "render/utilities/ImageConversions.h"

#include <array>
#include <cmath>
#include <map>
#include <variant>
#include <vector>

namespace inkpane {

namespace {

// How one brush setting is read from and written to the view.
template <class Get, class Set = Get> struct QVBrushManagerProperty
{
    Get (QVDrawView::*get)() const;
    void (QVDrawView::*set)(Set);
};

using QVBrushManagerFloat = QVBrushManagerProperty<float>;
using QVBrushManagerBool = QVBrushManagerProperty<bool>;
using QVBrushManagerInt = QVBrushManagerProperty<int>;
using QVBrushManagerWord = QVBrushManagerProperty<std::size_t>;
using QVBrushManagerColor = QVBrushManagerProperty<QColor, const QColor&>;
using QVBrushManagerControl = QVBrushManagerProperty<LPControlParams>;

// Counts that are applied as their whole part.
struct QVBrushManagerWholeFloat
{
    QVBrushManagerFloat property;
};

// Switches that are listed as the floats 0 and 1.
struct QVBrushManagerFlagAsFloat
{
    QVBrushManagerBool property;
};

// One component of a control triple.
struct QVBrushManagerControlComponent
{
    QVBrushManagerControl property;
    float LPControlParams::*component;
};

// A single image, listed as PNG data and set only when the data decodes.
struct QVBrushManagerImage
{
    QVBrushManagerProperty<QImage, const QImage&> property;
    // Listed (without a value) also when the view has no image.
    bool listedWhenNone;
};

// The tip images: one parameter per image.
struct QVBrushManagerTipImages
{
};

using QVBrushManagerAccess =
    std::variant<QVBrushManagerFloat, QVBrushManagerWholeFloat, QVBrushManagerBool, QVBrushManagerFlagAsFloat,
                 QVBrushManagerInt, QVBrushManagerWord, QVBrushManagerColor, QVBrushManagerControlComponent,
                 QVBrushManagerImage, QVBrushManagerTipImages>;

struct QVBrushManagerRow
{
    int32_t id;
    // The view property; its setter's name is the parameter's method.
    const char* property;
    int32_t type;
    QVBrushManagerAccess access;
};

template <class... Visitors> struct QVBrushManagerVisit : Visitors...
{
    using Visitors::operator()...;
};
template <class... Visitors> QVBrushManagerVisit(Visitors...) -> QVBrushManagerVisit<Visitors...>;

// Lists of version 100 carry each control triple as a group switch and a
// preset index into one of three tables of (first, second, third).
struct QVBrushManagerLegacyControl
{
    int32_t flagID;
    int32_t indexID;
    int table;
    QVBrushManagerControl property;
};

// Short names for the tables only.
namespace QVBrushManagerTable {

using V = QVDrawView;
using L = LPControlParams;

constexpr QVBrushManagerControl QVBrushManagerRadiusControl{&V::radiusControl, &V::setRadiusControl};
constexpr QVBrushManagerControl QVBrushManagerRadianControl{&V::radianControl, &V::setRadianControl};
constexpr QVBrushManagerControl QVBrushManagerRoundnessControl{&V::roundnessControl, &V::setRoundnessControl};
constexpr QVBrushManagerControl QVBrushManagerDistributionControl{&V::distributionControl,
                                                                  &V::setDistributionControl};
constexpr QVBrushManagerControl QVBrushManagerDistributionCountControl{&V::distributionCountControl,
                                                                       &V::setDistributionCountControl};
constexpr QVBrushManagerControl QVBrushManagerColorControl{&V::colorControl, &V::setColorControl};
constexpr QVBrushManagerControl QVBrushManagerFlowControl{&V::flowControl, &V::setFlowControl};
constexpr QVBrushManagerControl QVBrushManagerTextureControl{&V::textureControl, &V::setTextureControl};

// Every setting a brush carries, in the order a list holds them.
const QVBrushManagerRow rows[] = {
    {BrushParamBrushType, "brushType", QBRPropertyInt, QVBrushManagerInt{&V::brushType, &V::setBrushType}},
    {BrushParamBlendType, "blendType", QBRPropertyInt, QVBrushManagerInt{&V::blendType, &V::setBlendType}},
    {BrushParamRenderColor, "renderColor", QBRPropertyColor,
     QVBrushManagerColor{&V::renderColor, &V::setRenderColor}},
    {BrushParamOpacity, "opacity", QBRPropertyFloat, QVBrushManagerFloat{&V::opacity, &V::setOpacity}},
    {BrushParamRadius, "radius", QBRPropertyFloat, QVBrushManagerFloat{&V::radius, &V::setRadius}},
    {BrushParamFlow, "flow", QBRPropertyFloat, QVBrushManagerFloat{&V::flow, &V::setFlow}},
    {BrushParamTrackNum, "trackNum", QBRPropertyInt, QVBrushManagerWord{&V::trackNum, &V::setTrackNum}},
    {BrushParamMoistQuantity, "moistQuantity", QBRPropertyFloat,
     QVBrushManagerFloat{&V::moistQuantity, &V::setMoistQuantity}},
    {BrushParamLoadQuantity, "loadQuantity", QBRPropertyFloat,
     QVBrushManagerFloat{&V::loadQuantity, &V::setLoadQuantity}},
    {BrushParamMixQuantity, "mixQuantity", QBRPropertyFloat,
     QVBrushManagerFloat{&V::mixQuantity, &V::setMixQuantity}},
    {BrushParamSmudgeControl, "smudgeControl", QBRPropertyBool,
     QVBrushManagerBool{&V::smudgeControl, &V::setSmudgeControl}},
    {BrushParamSmudgeControlValue, "smudgeControlValue", QBRPropertyFloat,
     QVBrushManagerFloat{&V::smudgeControlValue, &V::setSmudgeControlValue}},
    {BrushParamTextureType, "textureType", QBRPropertyInt,
     QVBrushManagerInt{&V::textureType, &V::setTextureType}},
    {BrushParamHardness, "hardness", QBRPropertyFloat, QVBrushManagerFloat{&V::hardness, &V::setHardness}},
    {BrushParamTextureControlValue, "textureControlValue", QBRPropertyFloat,
     QVBrushManagerFloat{&V::textureControlValue, &V::setTextureControlValue}},
    {BrushParamTextureImages, "textureImages", QBRPropertyTexture, QVBrushManagerTipImages{}},
    {BrushParamFlipX, "flipX", QBRPropertyBool, QVBrushManagerBool{&V::flipX, &V::setFlipX}},
    {BrushParamFlipY, "flipY", QBRPropertyBool, QVBrushManagerBool{&V::flipY, &V::setFlipY}},
    {BrushParamNeedMaskTexture, "needMaskTexture", QBRPropertyBool,
     QVBrushManagerBool{&V::needMaskTexture, &V::setNeedMaskTexture}},
    {BrushParamMaskScale, "maskScale", QBRPropertyFloat,
     QVBrushManagerFloat{&V::maskScale, &V::setMaskScale}},
    {BrushParamMaskImage, "maskImage", QBRPropertyTexture,
     QVBrushManagerImage{{&V::maskImage, &V::setMaskImage}, true}},
    {BrushParamPointsDistanceEnabled, "pointsDistanceEnabled", QBRPropertyBool,
     QVBrushManagerBool{&V::pointsDistanceEnabled, &V::setPointsDistanceEnabled}},
    {BrushParamPointsDistance, "pointsDistance", QBRPropertyFloat,
     QVBrushManagerFloat{&V::pointsDistance, &V::setPointsDistance}},
    {BrushParamSmoothEnabled, "smoothEnabled", QBRPropertyBool,
     QVBrushManagerBool{&V::smoothEnabled, &V::setSmoothEnabled}},
    {BrushParamSensitivity, "sensitivity", QBRPropertyFloat,
     QVBrushManagerFloat{&V::sensitivity, &V::setSensitivity}},
    {BrushParamSpeedSencitive, "speedSencitive", QBRPropertyFloat,
     QVBrushManagerFloat{&V::speedSencitive, &V::setSpeedSencitive}},
    {BrushParamColorFul, "colorFul", QBRPropertyBool, QVBrushManagerBool{&V::colorFul, &V::setColorFul}},
    {BrushParamLineProcessType, "lineProcessType", QBRPropertyInt,
     QVBrushManagerInt{&V::lineProcessType, &V::setLineProcessType}},
    {BrushParamMinRadius, "minRadius", QBRPropertyFloat,
     QVBrushManagerFloat{&V::minRadius, &V::setMinRadius}},
    {BrushParamMaxRadius, "maxRadius", QBRPropertyFloat,
     QVBrushManagerFloat{&V::maxRadius, &V::setMaxRadius}},
    {BrushParamStartRadius, "startRadius", QBRPropertyFloat,
     QVBrushManagerFloat{&V::startRadius, &V::setStartRadius}},
    {BrushParamStrokeControlValue, "strokeControlValue", QBRPropertyFloat,
     QVBrushManagerFloat{&V::strokeControlValue, &V::setStrokeControlValue}},
    {BrushParamEndRadius, "endRadius", QBRPropertyFloat,
     QVBrushManagerFloat{&V::endRadius, &V::setEndRadius}},
    {BrushParamRadiusTingle, "radiusTingle", QBRPropertyFloat,
     QVBrushManagerFloat{&V::radiusTingle, &V::setRadiusTingle}},
    {BrushParamRadiusControlSpeed, "radiusControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerRadiusControl, &L::speed}},
    {BrushParamRadiusControlPressure, "radiusControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerRadiusControl, &L::pressure}},
    {BrushParamRadiusControlAltitude, "radiusControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerRadiusControl, &L::altitude}},
    {BrushParamDisTwoAxes, "disTwoAxes", QBRPropertyBool,
     QVBrushManagerBool{&V::disTwoAxes, &V::setDisTwoAxes}},
    {BrushParamDistribution, "distribution", QBRPropertyFloat,
     QVBrushManagerFloat{&V::distribution, &V::setDistribution}},
    {BrushParamDistributionControlSpeed, "distributionControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerDistributionControl, &L::speed}},
    {BrushParamDistributionControlPressure, "distributionControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerDistributionControl, &L::pressure}},
    {BrushParamDistributionControlAltitude, "distributionControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerDistributionControl, &L::altitude}},
    {BrushParamDistributionCount, "distributionCount", QBRPropertyFloat,
     QVBrushManagerWholeFloat{{&V::distributionCount, &V::setDistributionCount}}},
    {BrushParamDistributionCountTingle, "distributionCountTingle", QBRPropertyFloat,
     QVBrushManagerFloat{&V::distributionCountTingle, &V::setDistributionCountTingle}},
    {BrushParamDistributionCountControlSpeed, "distributionCountControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerDistributionCountControl, &L::speed}},
    {BrushParamDistributionCountControlPressure, "distributionCountControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerDistributionCountControl, &L::pressure}},
    {BrushParamDistributionCountControlAltitude, "distributionCountControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerDistributionCountControl, &L::altitude}},
    {BrushParamRadian, "radian", QBRPropertyFloat, QVBrushManagerFloat{&V::radian, &V::setRadian}},
    {BrushParamStartRadianEnable, "startRadianEnable", QBRPropertyBool,
     QVBrushManagerFlagAsFloat{{&V::startRadianEnable, &V::setStartRadianEnable}}},
    {BrushParamMoveRadianEnable, "moveRadianEnable", QBRPropertyBool,
     QVBrushManagerFlagAsFloat{{&V::moveRadianEnable, &V::setMoveRadianEnable}}},
    {BrushParamFlipXTingle, "flipXTingle", QBRPropertyBool,
     QVBrushManagerBool{&V::flipXTingle, &V::setFlipXTingle}},
    {BrushParamFlipYTingle, "flipYTingle", QBRPropertyBool,
     QVBrushManagerBool{&V::flipYTingle, &V::setFlipYTingle}},
    {BrushParamRadianTingle, "radianTingle", QBRPropertyFloat,
     QVBrushManagerFloat{&V::radianTingle, &V::setRadianTingle}},
    {BrushParamRadianControlSpeed, "radianControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerRadianControl, &L::speed}},
    {BrushParamRadianControlPressure, "radianControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerRadianControl, &L::pressure}},
    {BrushParamRadianControlAltitude, "radianControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerRadianControl, &L::altitude}},
    {BrushParamRoundness, "roundness", QBRPropertyFloat,
     QVBrushManagerFloat{&V::roundness, &V::setRoundness}},
    {BrushParamRoundnessTingle, "roundnessTingle", QBRPropertyFloat,
     QVBrushManagerFloat{&V::roundnessTingle, &V::setRoundnessTingle}},
    {BrushParamMinRoundness, "minRoundness", QBRPropertyFloat,
     QVBrushManagerFloat{&V::minRoundness, &V::setMinRoundness}},
    {BrushParamRoundnessControlSpeed, "roundnessControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerRoundnessControl, &L::speed}},
    {BrushParamRoundnessControlPressure, "roundnessControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerRoundnessControl, &L::pressure}},
    {BrushParamRoundnessControlAltitude, "roundnessControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerRoundnessControl, &L::altitude}},
    {BrushParamMinFlow, "minFlow", QBRPropertyFloat, QVBrushManagerFloat{&V::minFlow, &V::setMinFlow}},
    {BrushParamMaxFlow, "maxFlow", QBRPropertyFloat, QVBrushManagerFloat{&V::maxFlow, &V::setMaxFlow}},
    {BrushParamFlowTingle, "flowTingle", QBRPropertyFloat,
     QVBrushManagerFloat{&V::flowTingle, &V::setFlowTingle}},
    {BrushParamFlowControlSpeed, "flowControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerFlowControl, &L::speed}},
    {BrushParamFlowControlPressure, "flowControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerFlowControl, &L::pressure}},
    {BrushParamFlowControlAltitude, "flowControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerFlowControl, &L::altitude}},
    {BrushParamDecay, "decay", QBRPropertyFloat, QVBrushManagerFloat{&V::decay, &V::setDecay}},
    {BrushParamTextureTingleEnabled, "textureTingleEnabled", QBRPropertyBool,
     QVBrushManagerBool{&V::textureTingleEnabled, &V::setTextureTingleEnabled}},
    {BrushParamTextureControlSpeed, "textureControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerTextureControl, &L::speed}},
    {BrushParamTextureControlPressure, "textureControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerTextureControl, &L::pressure}},
    {BrushParamTextureControlAltitude, "textureControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerTextureControl, &L::altitude}},
    {BrushParamBackRenderColor, "backRenderColor", QBRPropertyColor,
     QVBrushManagerColor{&V::backRenderColor, &V::setBackRenderColor}},
    {BrushParamColorTingle, "colorTingle", QBRPropertyFloat,
     QVBrushManagerFloat{&V::colorTingle, &V::setColorTingle}},
    {BrushParamColorControlSpeed, "colorControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerColorControl, &L::speed}},
    {BrushParamColorControlPressure, "colorControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerColorControl, &L::pressure}},
    {BrushParamColorControlAltitude, "colorControl", QBRPropertyFloat,
     QVBrushManagerControlComponent{QVBrushManagerColorControl, &L::altitude}},
    {BrushParamHueTingle, "hueTingle", QBRPropertyFloat,
     QVBrushManagerFloat{&V::hueTingle, &V::setHueTingle}},
    {BrushParamSaturationTingle, "saturationTingle", QBRPropertyFloat,
     QVBrushManagerFloat{&V::saturationTingle, &V::setSaturationTingle}},
    {BrushParamBrightnessTingle, "brightnessTingle", QBRPropertyFloat,
     QVBrushManagerFloat{&V::brightnessTingle, &V::setBrightnessTingle}},
    {BrushParamRepeatedlyRenderEnabled, "repeatedlyRenderEnabled", QBRPropertyBool,
     QVBrushManagerBool{&V::repeatedlyRenderEnabled, &V::setRepeatedlyRenderEnabled}},
    {BrushParamSlTextureImage, "slTextureImage", QBRPropertyTexture,
     QVBrushManagerImage{{&V::slTextureImage, &V::setSlTextureImage}, false}},
    {BrushParamSlRadius, "slRadius", QBRPropertyFloat, QVBrushManagerFloat{&V::slRadius, &V::setSlRadius}},
    {BrushParamSlPointsDistance, "slPointsDistance", QBRPropertyFloat,
     QVBrushManagerFloat{&V::slPointsDistance, &V::setSlPointsDistance}},
    {BrushParamSlDistribution, "slDistribution", QBRPropertyFloat,
     QVBrushManagerFloat{&V::slDistribution, &V::setSlDistribution}},
    {BrushParamSlDistbTwoAxes, "slDistbTwoAxes", QBRPropertyBool,
     QVBrushManagerBool{&V::slDistbTwoAxes, &V::setSlDistbTwoAxes}},
    {BrushParamSlDistbCount, "slDistbCount", QBRPropertyFloat,
     QVBrushManagerWholeFloat{{&V::slDistbCount, &V::setSlDistbCount}}},
    {BrushParamSlRadiusRelationType, "slRadiusRelationType", QBRPropertyInt,
     QVBrushManagerWord{&V::slRadiusRelationType, &V::setSlRadiusRelationType}},
    {BrushParamRelationValue, "relationValue", QBRPropertyFloat,
     QVBrushManagerFloat{&V::relationValue, &V::setRelationValue}},
};

const QVBrushManagerLegacyControl legacyControls[] = {
    {BrushParamV100RadiusControlsEnabled, BrushParamV100RadiusControlIndex, 0, QVBrushManagerRadiusControl},
    {BrushParamV100RadiusControlsEnabled, BrushParamV100RadianControlIndex, 1, QVBrushManagerRadianControl},
    {BrushParamV100RadiusControlsEnabled, BrushParamV100RoundnessControlIndex, 2,
     QVBrushManagerRoundnessControl},
    {BrushParamV100DistributionControlsEnabled, BrushParamV100DistributionControlIndex, 2,
     QVBrushManagerDistributionControl},
    {BrushParamV100DistributionControlsEnabled, BrushParamV100DistributionCountControlIndex, 2,
     QVBrushManagerDistributionCountControl},
    {BrushParamV100ColorControlEnabled, BrushParamV100ColorControlIndex, 2, QVBrushManagerColorControl},
    {BrushParamV100FlowControlEnabled, BrushParamV100FlowControlIndex, 2, QVBrushManagerFlowControl},
    {BrushParamV100TextureControlEnabled, BrushParamV100TextureControlIndex, 2, QVBrushManagerTextureControl},
};

// The tables from index 3 on; an index outside its table gives (0, 0, 0).
constexpr int firstPreset = 3;
const std::array<std::vector<L>, 3> presets = {{
    {{1, 0, 1}, {-1, 0, -1}, {0, 1, 1}, {0, 1, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 0, 1},
     {-1, 0, -1},
     {0, 0, 0},
     {0, 0, 0},
     {0, 1, 1},
     {0, 1, -1},
     {1, 0, 0},
     {-1, 0, 0},
     {0, 1, 0},
     {0, 1, 0}},
    {{1, 0, 1}, {-1, 0, -1}, {0, 1, 1}, {0, 1, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
}};

} // namespace QVBrushManagerTable

const QVBrushManagerRow* QVBrushManagerRowOfID(int32_t id)
{
    for (const QVBrushManagerRow& row : QVBrushManagerTable::rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// "setRadius:" for "radius".
QString QVBrushManagerMethod(const char* property)
{
    QString name = QString::fromLatin1(property);
    name[0] = name[0].toUpper();
    return QStringLiteral("set") + name + QLatin1Char(':');
}

bool QVBrushManagerIsLegacyID(int32_t id)
{
    for (const QVBrushManagerLegacyControl& control : QVBrushManagerTable::legacyControls)
        if (id == control.flagID || id == control.indexID)
            return true;
    return false;
}

// Version 100 knew no maximum radius or flow and no free control triples.
void QVBrushManagerConvertLegacy(QVDrawView& view, const std::map<int32_t, int32_t>& legacy)
{
    view.setMaxRadius(1.0f);
    view.setMaxFlow(1.0f);
    const auto valueOf = [&legacy](int32_t id) {
        const auto found = legacy.find(id);
        return found == legacy.end() ? 0 : found->second;
    };
    for (const QVBrushManagerLegacyControl& control : QVBrushManagerTable::legacyControls) {
        const std::vector<LPControlParams>& presets =
            QVBrushManagerTable::presets[std::size_t(control.table)];
        const int64_t slot = int64_t(valueOf(control.indexID)) - QVBrushManagerTable::firstPreset;
        LPControlParams triple;
        if (valueOf(control.flagID) != 0 && slot >= 0 && slot < int64_t(presets.size()))
            triple = presets[std::size_t(slot)];
        (view.*control.property.set)(triple);
    }
}

} // namespace

QVariantMap QVBrushManager::paramWithID(uint32_t ID, const QString& method, const QVariant& propertyValue,
                                        uint32_t propertyType)
{
    QVariantMap param{
        {kBrushParamIDValueKey, int32_t(ID)},
        {kBrushParamMethodValueKey, method},
        {kBrushParamPropertyTypeKey, int32_t(propertyType)},
    };
    if (propertyValue.isValid())
        param.insert(kBrushParamPropertyValueKey, propertyValue);
    return param;
}

QVariantMap QVBrushManager::paramFromParamData(const _QBRParamData& data)
{
    return paramFromRecord(data);
}

QVariantList QVBrushManager::paramsOfDrawView(const QVDrawView* view)
{
    QVariantList params;
    if (!view)
        return params;
    for (const QVBrushManagerRow& row : QVBrushManagerTable::rows) {
        const QString method = QVBrushManagerMethod(row.property);
        const auto add = [&](const QVariant& value) {
            params.append(paramWithID(row.id, method, value, row.type));
        };
        std::visit(
            QVBrushManagerVisit{
                [&](const QVBrushManagerFloat& p) { add((view->*p.get)()); },
                [&](const QVBrushManagerWholeFloat& p) { add((view->*p.property.get)()); },
                [&](const QVBrushManagerBool& p) { add((view->*p.get)()); },
                [&](const QVBrushManagerFlagAsFloat& p) { add((view->*p.property.get)() ? 1.0f : 0.0f); },
                [&](const QVBrushManagerInt& p) { add(int32_t((view->*p.get)())); },
                [&](const QVBrushManagerWord& p) { add(int32_t((view->*p.get)())); },
                [&](const QVBrushManagerColor& p) { add((view->*p.get)()); },
                [&](const QVBrushManagerControlComponent& p) { add((view->*p.property.get)().*p.component); },
                [&](const QVBrushManagerImage& p) {
                    const QImage image = (view->*p.property.get)();
                    if (!image.isNull())
                        add(UIImagePNGRepresentation(image));
                    else if (p.listedWhenNone)
                        add(QVariant());
                },
                [&](const QVBrushManagerTipImages&) {
                    if (view->textureType() != 0)
                        return;
                    for (const QImage& image : view->textureImages())
                        add(UIImagePNGRepresentation(image));
                },
            },
            row.access);
    }
    return params;
}

bool QVBrushManager::saveParamsWithDrawView(const QVDrawView* view, const QString& name, const QString& path)
{
    if (!view || path.isEmpty())
        return false;
    return saveParams(paramsOfDrawView(view), 200, name, path);
}

bool QVBrushManager::saveParams(const QVariantList& params, int32_t version, const QString& name,
                                const QString& path)
{
    if (path.isEmpty())
        return false;
    return writeBrushFile(params, version, name, path);
}

std::optional<QVariantList> QVBrushManager::brushesWithQBRPath(const QString& path, int32_t* version)
{
    return readBrushFile(path, version);
}

bool QVBrushManager::resetDrawView(QVDrawView* view, const QString& path)
{
    if (!view)
        return false;
    int32_t version = 0;
    const std::optional<QVariantList> brushes = brushesWithQBRPath(path, &version);
    if (!brushes || brushes->isEmpty())
        return false;
    return resetDrawView(view, QVBrush::brushParams(brushes->last().toMap()), version);
}

bool QVBrushManager::resetDrawView(QVDrawView* view, const QVariantList& params, int32_t version)
{
    if (!view)
        return false;
    view->resetParams();

    QList<QImage> tipImages;
    // Version 100 switches and preset indexes by ID, unset ones off and 0.
    std::map<int32_t, int32_t> legacy;
    for (const QVariant& entry : params) {
        const QVariantMap param = entry.toMap();
        const int32_t id = QVBrush::key(param);
        const QVariant value = QVBrush::paramValue(param);
        if (QVBrushManagerIsLegacyID(id)) {
            legacy[id] = QVBrush::intValue(value);
            continue;
        }
        if (id == BrushParamBlendFragmentShaderString) {
            view->setBlendFragmentShaderString(value.toString());
            continue;
        }
        const QVBrushManagerRow* row = QVBrushManagerRowOfID(id);
        if (!row)
            continue;
        std::visit(
            QVBrushManagerVisit{
                [&](const QVBrushManagerFloat& p) { (view->*p.set)(QVBrush::floatValue(value)); },
                [&](const QVBrushManagerWholeFloat& p) {
                    (view->*p.property.set)(std::trunc(QVBrush::floatValue(value)));
                },
                [&](const QVBrushManagerBool& p) { (view->*p.set)(QVBrush::boolValue(value)); },
                [&](const QVBrushManagerFlagAsFloat& p) {
                    (view->*p.property.set)(QVBrush::boolValue(value));
                },
                [&](const QVBrushManagerInt& p) { (view->*p.set)(QVBrush::intValue(value)); },
                [&](const QVBrushManagerWord& p) { (view->*p.set)(std::size_t(QVBrush::intValue(value))); },
                [&](const QVBrushManagerColor& p) { (view->*p.set)(value.value<QColor>()); },
                [&](const QVBrushManagerControlComponent& p) {
                    LPControlParams triple = (view->*p.property.get)();
                    triple.*p.component = QVBrush::floatValue(value);
                    (view->*p.property.set)(triple);
                },
                [&](const QVBrushManagerImage& p) {
                    const QImage image = imageWithData(value.toByteArray());
                    if (!image.isNull())
                        (view->*p.property.set)(image);
                },
                [&](const QVBrushManagerTipImages&) {
                    const QImage image = imageWithData(value.toByteArray());
                    if (!image.isNull())
                        tipImages.append(image);
                },
            },
            row->access);
    }

    if (version == 100)
        QVBrushManagerConvertLegacy(*view, legacy);
    if (view->textureType() == 0)
        view->setTextureImages(tipImages);
    if (view->repeatedlyRenderEnabled() && view->slRadiusRelationType() == 0)
        view->setSlRadiusRelationType(2);
    return true;
}

QByteArray UIImagePNGRepresentation(const QImage& image)
{
    if (image.isNull())
        return {};
    return dataOfPNGFile(image);
}

} // namespace inkpane
