// Brush presets of the drawing view: the defaults a preset starts from, and
// loading a preset through the brush manager.
#include "inkpane/QVDrawView.h"

#include "inkpane/Inkpane.h"
#include "inkpane/QVBrushManager.h"

#include "render/utilities/ImageConversions.h"

namespace inkpane {

namespace {

// The sub line's tip after a reset: a small soft round tip.
const char* const QVDrawViewBrushSettingSubLineTip = "Texture.bundle/柔角 30 1.png";

} // namespace

// The order matters where setters feed each other: the radius before the
// sub-line radius and its relation, the texture type before the hardness.
void QVDrawView::resetParams()
{
    setBrushType(0);
    setBlendType(1);
    setMoistQuantity(0.5f);
    setLoadQuantity(1.0f);
    setMixQuantity(1.0f);
    setColorFul(false);
    setOpacity(1.0f);
    setFlow(1.0f);
    setTextureType(0);
    setHardness(0.5f);
    setRadius(32.0f);
    setFlipX(false);
    setFlipY(false);
    setRadian(0.0f);
    setRoundness(1.0f);
    setPointsDistanceEnabled(true);
    setPointsDistance(0.2f);
    setRadiusTingle(0.0f);
    setRadiusControl(LPControlParams());
    setMinRadius(0.0f);
    setSensitivity(50.0f);
    setSpeedSencitive(0.3f);
    setStartRadius(0.4f);
    setStrokeControlValue(1.0f);
    setEndRadius(0.4f);
    setTrackNum(0);
    setRadianTingle(0.0f);
    setRadianControl(LPControlParams());
    setRoundnessTingle(0.0f);
    setRoundnessControl(LPControlParams());
    setMinRoundness(0.0f);
    setFlipXTingle(false);
    setFlipYTingle(false);
    setDisTwoAxes(false);
    setDistribution(0.0f);
    setDistributionControl(LPControlParams());
    setDistributionCount(1.0f);
    setDistributionCountTingle(0.0f);
    setDistributionCountControl(LPControlParams());
    setTextureTingleEnabled(false);
    setTextureControl(LPControlParams());
    setNeedMaskTexture(false);
    setMaskScale(1.0f);
    setMaskImage(QImage());
    setRepeatedlyRenderEnabled(false);
    setSlTextureImage(
        imageWithContentsOfFile(InkpaneResourcePath(QString::fromUtf8(QVDrawViewBrushSettingSubLineTip))));
    setSlRadius(32.0f);
    setSlPointsDistance(0.2f);
    setSlDistribution(0.0f);
    setSlDistbTwoAxes(false);
    setSlDistbCount(1.0f);
    setSlRadiusRelationType(0);
    setRelationValue(0.0f);
    setColorTingle(0.0f);
    setColorControl(LPControlParams());
    setHueTingle(0.0f);
    setSaturationTingle(0.0f);
    setBrightnessTingle(0.0f);
    setFlowTingle(0.0f);
    setFlowControl(LPControlParams());
    setDecay(0.0f);
    setMinFlow(0.0f);
    setSmoothEnabled(true);
}

bool QVDrawView::resetWithParams(const QVariantList& params, int32_t version)
{
    return QVBrushManager::resetDrawView(this, params, version);
}

bool QVDrawView::resetWithQBRPath(const QString& path)
{
    return QVBrushManager::resetDrawView(this, path);
}

} // namespace inkpane
