// The drawing settings of the view. Each setter keeps the value (clamped
// where a range applies) and passes it on to where it takes effect: the main
// and sub-line trace records, the line, sub-line, smudge and canvas
// renderers, the texture tool or the leaf overlay. A brush preset is nothing
// but values for these settings. A setting that is read when queued stamps
// are drawn or the canvas is composed (tip, mask, colour variation, opacity,
// flow, blend) first draws what is queued, under the values it was queued
// with.
#include "inkpane/QVDrawView.h"

#include "inkpane/LPStroke.h"

#include "InkpaneLog.h"
#include "brushes/TexturesTool.h"
#include "context/ESContext.h"
#include "render/ESImageRender.h"
#include "render/ESLineRender.h"
#include "render/ESSmudgeRender.h"
#include "view/LeafDrawView.h"

#include <algorithm>
#include <new>

namespace inkpane {

namespace {

// Trace property ids of the records' fields.
namespace QVDrawViewTrace {
enum : int {
    Radius = 1,
    PointsDistanceEnabled = 2,
    PointsDistance = 3,
    RadiusTingle = 5,
    SpeedControl = 6,
    PressureControl = 7,
    AltitudeControl = 8,
    MinRadius = 9,
    MaxRadius = 10,
    SmoothEnabled = 11,
    SpeedSencitive = 13,
    Sensitivity = 14,
    StartRadius = 15,
    EndRadius = 16,
    TrackNum = 17,
    StrokeControlValue = 18,
    MinPointsDistance = 20,
};
} // namespace QVDrawViewTrace

// A trace record of our own, starting from the trace's defaults. Null when
// memory runs out; selecting null selects the trace's default record.
std::unique_ptr<_LPParaObj> QVDrawViewNewParaObj()
{
    std::unique_ptr<_LPParaObj> record(new (std::nothrow) _LPParaObj(_lpDefaultParaObj));
    if (!record)
        qCWarning(lcInkpane, "Failed to allocate data (%s:%d)", __FILE__, __LINE__);
    return record;
}

// Writes one property of `record`, leaving the trace's current record as it was.
template <class Value>
void QVDrawViewSettingsTrace(_LPParaObj* record, void (*set)(int, Value), int id, Value value)
{
    _LPParaObj* const previous = lpSetParaObj(record);
    set(id, value);
    lpSetParaObj(previous);
}

// The same property of the main and the sub-line record.
template <class Value>
void QVDrawViewSettingsTraceBoth(_LPParaObj* main, _LPParaObj* sub, void (*set)(int, Value), int id,
                                 Value value)
{
    QVDrawViewSettingsTrace(main, set, id, value);
    QVDrawViewSettingsTrace(sub, set, id, value);
}

void QVDrawViewSettingsTraceControl(_LPParaObj* record, LPControlParams control)
{
    QVDrawViewSettingsTrace(record, lpSetPropertyf, QVDrawViewTrace::PressureControl, control.pressure);
    QVDrawViewSettingsTrace(record, lpSetPropertyf, QVDrawViewTrace::AltitudeControl, control.altitude);
    QVDrawViewSettingsTrace(record, lpSetPropertyf, QVDrawViewTrace::SpeedControl, control.speed);
}

// The leaf overlay paints the colour at the brush's flow; the renderers take
// flow separately.
QColor QVDrawViewSettingsLeafColor(QColor color, float flow)
{
    if (color.isValid())
        color.setAlphaF(flow);
    return color;
}

float QVDrawViewSettingsUnit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

void QVDrawView::forLineAndSmudge(const std::function<void(ESLineRender&)>& apply)
{
    apply(*m_extenRender);
    apply(*m_smudgeRender);
}

template <class Value>
void QVDrawView::storeAndPass(Value& field, Value value, void (ESLineRender::*set)(Value))
{
    field = value;
    forLineAndSmudge([&](ESLineRender& render) { (render.*set)(value); });
}

// The trace records first get the values no setter of the view writes; the
// view's setters then write the rest, into the records they feed.
void QVDrawView::initTraceAndBrushProperties()
{
    _LPParaObj* const previous = _lpParaObj;

    m_subLineParaObj = QVDrawViewNewParaObj();
    lpSetParaObj(m_subLineParaObj.get());
    lpSetPropertyb(QVDrawViewTrace::PointsDistanceEnabled, true);
    lpSetPropertyf(QVDrawViewTrace::PointsDistance, 0.25f);
    lpSetPropertyf(QVDrawViewTrace::Radius, 32.0f);
    lpSetPropertyf(QVDrawViewTrace::SpeedSencitive, 0.2f);
    lpSetPropertyf(QVDrawViewTrace::Sensitivity, 50.0f);
    lpSetPropertyf(QVDrawViewTrace::MinPointsDistance, 0.5f);
    lpSetPropertyf(QVDrawViewTrace::RadiusTingle, 0.0f);
    QVDrawViewSettingsTraceControl(m_subLineParaObj.get(), LPControlParams());
    lpSetPropertyf(QVDrawViewTrace::MinRadius, 1.0f);
    lpSetPropertyf(QVDrawViewTrace::MaxRadius, 1.0f);
    lpSetPropertyf(QVDrawViewTrace::EndRadius, 1.0f);
    lpSetPropertyf(QVDrawViewTrace::StrokeControlValue, 0.0f);

    m_lineParaObj = QVDrawViewNewParaObj();
    lpSetParaObj(m_lineParaObj.get());
    lpSetPropertyf(QVDrawViewTrace::Radius, 5.0f);
    lpSetPropertyb(QVDrawViewTrace::PointsDistanceEnabled, true);
    lpSetPropertyf(QVDrawViewTrace::PointsDistance, 0.25f);
    QVDrawViewSettingsTraceControl(m_lineParaObj.get(), LPControlParams());
    lpSetPropertyf(QVDrawViewTrace::SpeedSencitive, 0.2f);
    lpSetPropertyf(QVDrawViewTrace::MinPointsDistance, 0.5f);
    lpSetParaObj(previous);

    setBrushType(0);
    setBlendType(1);
    setMoistQuantity(0.3f);
    setLoadQuantity(1.0f);
    setMixQuantity(1.0f);
    setSmudgeControlValue(25.0f);
    setSmudgeControl(true);
    setRadius(32.0f);
    setPointsDistance(0.15f);
    setRadian(0.0f);
    setRoundness(1.0f);
    setFlow(1.0f);
    setOpacity(1.0f);
    setSensitivity(50.0f);
    setMinRadius(0.23f);
    setSmoothEnabled(true);
    setSpeedSencitive(0.3f);
    setPointsDistanceEnabled(true);
    setStartRadius(0.3f);
    setStrokeControlValue(0.0f);
    setEndRadius(0.23f);
    setTrackNum(0);
    setRadiusTingle(0.0f);
    setRecogPointScale(1.0f);
}

// --- Brush kind and compositing ------------------------------------------------

void QVDrawView::setBrushType(int brushType)
{
    m_brushType = brushType;
    m_leafDrawView->setVisible(brushType == 4);
    // The smudge brush switches the sub line off; it stays off until the
    // host enables it again.
    setRepeatedlyRenderEnabled(needRepeatedlyRender());
    if (brushType == 3 && !m_isDebug)
        updateSmudgeBGTexture();
}

void QVDrawView::setBlendType(int blendType)
{
    drawPendingStrokes();
    m_blendType = blendType;
    m_esContext->beginRenderForType(0);
    m_esRender->setBlendType(blendType);
    prepareStrokePrograms();
}

// A text equal to one of the canvas renderer's own blend programs selects
// that blend type; any other text selects the normal one. The property then
// holds the program text the canvas renderer really uses.
void QVDrawView::setBlendFragmentShaderString(const QString& text)
{
    m_esContext->beginRenderForType(0);
    const int blendType =
        ESImageRender::blendTypeOfFragmentShaderString(QString(text).replace("_Bool", "bool"));
    setBlendType(blendType != 0 ? blendType : ESImageRender::Normal);
    m_blendFragmentShaderString = m_esRender->fragmentShaderString();
}

void QVDrawView::setRenderColor(const QColor& color)
{
    m_renderColor = color;
    m_leafDrawView->setRenderColor(QVDrawViewSettingsLeafColor(color, m_flow));
    forLineAndSmudge([&](ESLineRender& render) { render.setRenderColor(color); });
    m_subRender->setRenderColor(color);
    m_esRender->setRenderColor(color);
}

void QVDrawView::setBackRenderColor(const QColor& color)
{
    m_backRenderColor = color;
    forLineAndSmudge([&](ESLineRender& render) { render.setBackRenderColor(color); });
}

void QVDrawView::setOpacity(float opacity)
{
    drawPendingStrokes();
    m_opacity = QVDrawViewSettingsUnit(opacity);
    m_esRender->setOpacity(m_opacity);
    forLineAndSmudge([this](ESLineRender& render) { render.setOpacity(m_opacity); });
}

void QVDrawView::setFlow(float flow)
{
    drawPendingStrokes();
    m_flow = QVDrawViewSettingsUnit(flow);
    m_leafDrawView->setRenderColor(QVDrawViewSettingsLeafColor(m_renderColor, m_flow));
    m_esRender->setFlow(m_flow);
    forLineAndSmudge([this](ESLineRender& render) { render.setFlow(m_flow); });
}

void QVDrawView::setLineProcessType(int type)
{
    m_lineProcessType = type;
    m_esRender->setLineProcessType(type);
    forLineAndSmudge([type](ESLineRender& render) { render.setLineProcessType(type); });
}

// In debug mode the smudge brush draws as a normal brush.
void QVDrawView::setIsDebug(bool isDebug)
{
    m_isDebug = isDebug;
    forLineAndSmudge([isDebug](ESLineRender& render) { render.setIsDebug(isDebug); });
    m_subRender->setIsDebug(isDebug);
}

// Recognition replaces a finished stroke by a shape, so it needs the canvas
// of before the stroke: without automatic marks, that is taken now.
void QVDrawView::setEnableRecogition(bool enable)
{
    m_enableRecogition = enable;
    if (!enable && isSmudgeType())
        updateSmudgeBGTexture();
    if (enable && !m_autoMark)
        m_curImageData = canvasSnapshot();
}

void QVDrawView::setRepeatedlyRenderEnabled(bool enabled)
{
    drawPendingStrokes();
    m_repeatedlyRenderEnabled = enabled;
    m_esRender->setRepeatedlyRenderEnabled(needRepeatedlyRender());
    prepareStrokePrograms();
}

void QVDrawView::setGaussianRadius(float radius)
{
    m_gaussianRadius = std::max(radius, 1.0f);
    m_leafDrawView->setGaussianRadius(m_gaussianRadius);
}

bool QVDrawView::isSmudgeType() const
{
    return m_brushType == 3 && !m_isDebug && !m_enableRecogition;
}

bool QVDrawView::needRepeatedlyRender() const
{
    return m_repeatedlyRenderEnabled && m_brushType != 3;
}

bool QVDrawView::needColorTendency() const
{
    return m_brushType != 3;
}

// --- Tip size and trace ----------------------------------------------------------

void QVDrawView::setRadius(float radius)
{
    m_radius = std::clamp(radius, 2.0f, 1280.0f);
    QVDrawViewSettingsTrace(m_lineParaObj.get(), lpSetPropertyf, QVDrawViewTrace::Radius, m_radius);
    forLineAndSmudge([this](ESLineRender& render) { render.setRadius(m_radius); });
    updateSlRadiusFromRelation();
    if (m_textureType != 0)
        regenerateTextureImages();
}

void QVDrawView::setMinRadius(float minRadius)
{
    m_minRadius = QVDrawViewSettingsUnit(minRadius);
    QVDrawViewSettingsTraceBoth(m_lineParaObj.get(), m_subLineParaObj.get(), lpSetPropertyf,
                                QVDrawViewTrace::MinRadius, m_minRadius);
    forLineAndSmudge([this](ESLineRender& render) { render.setMinRadius(m_minRadius); });
    m_subRender->setMinRadius(m_minRadius);
}

void QVDrawView::setMaxRadius(float maxRadius)
{
    m_maxRadius = QVDrawViewSettingsUnit(maxRadius);
    QVDrawViewSettingsTraceBoth(m_lineParaObj.get(), m_subLineParaObj.get(), lpSetPropertyf,
                                QVDrawViewTrace::MaxRadius, m_maxRadius);
}

void QVDrawView::setStartRadius(float startRadius)
{
    m_startRadius = QVDrawViewSettingsUnit(startRadius);
    QVDrawViewSettingsTraceBoth(m_lineParaObj.get(), m_subLineParaObj.get(), lpSetPropertyf,
                                QVDrawViewTrace::StartRadius, m_startRadius);
}

void QVDrawView::setEndRadius(float endRadius)
{
    m_endRadius = QVDrawViewSettingsUnit(endRadius);
    QVDrawViewSettingsTraceBoth(m_lineParaObj.get(), m_subLineParaObj.get(), lpSetPropertyf,
                                QVDrawViewTrace::EndRadius, m_endRadius);
}

void QVDrawView::setStrokeControlValue(float value)
{
    m_strokeControlValue = value;
    QVDrawViewSettingsTraceBoth(m_lineParaObj.get(), m_subLineParaObj.get(), lpSetPropertyf,
                                QVDrawViewTrace::StrokeControlValue, value);
}

void QVDrawView::setRadiusTingle(float tingle)
{
    m_radiusTingle = tingle;
    QVDrawViewSettingsTrace(m_lineParaObj.get(), lpSetPropertyf, QVDrawViewTrace::RadiusTingle, tingle);
    forLineAndSmudge([tingle](ESLineRender& render) { render.setRadiusTingle(tingle); });
}

void QVDrawView::setRadiusControl(LPControlParams control)
{
    m_radiusControl = control;
    QVDrawViewSettingsTraceControl(m_lineParaObj.get(), control);
    QVDrawViewSettingsTraceControl(m_subLineParaObj.get(), control);
}

void QVDrawView::setPointsDistanceEnabled(bool enabled)
{
    m_pointsDistanceEnabled = enabled;
    QVDrawViewSettingsTrace(m_lineParaObj.get(), lpSetPropertyb, QVDrawViewTrace::PointsDistanceEnabled,
                            enabled);
}

void QVDrawView::setPointsDistance(float distance)
{
    m_pointsDistance = std::max(distance, 0.01f);
    QVDrawViewSettingsTrace(m_lineParaObj.get(), lpSetPropertyf, QVDrawViewTrace::PointsDistance,
                            m_pointsDistance);
}

void QVDrawView::setSmoothEnabled(bool enabled)
{
    m_smoothEnabled = enabled;
    QVDrawViewSettingsTraceBoth(m_lineParaObj.get(), m_subLineParaObj.get(), lpSetPropertyb,
                                QVDrawViewTrace::SmoothEnabled, enabled);
}

void QVDrawView::setSpeedSencitive(float value)
{
    m_speedSencitive = QVDrawViewSettingsUnit(value);
    QVDrawViewSettingsTraceBoth(m_lineParaObj.get(), m_subLineParaObj.get(), lpSetPropertyf,
                                QVDrawViewTrace::SpeedSencitive, m_speedSencitive);
}

void QVDrawView::setSensitivity(float sensitivity)
{
    m_sensitivity = sensitivity;
    QVDrawViewSettingsTraceBoth(m_lineParaObj.get(), m_subLineParaObj.get(), lpSetPropertyf,
                                QVDrawViewTrace::Sensitivity, sensitivity);
}

// The sub line never holds input points back.
void QVDrawView::setTrackNum(std::size_t trackNum)
{
    m_trackNum = trackNum;
    QVDrawViewSettingsTrace(m_lineParaObj.get(), lpSetPropertyi, QVDrawViewTrace::TrackNum,
                            int32_t(trackNum));
    QVDrawViewSettingsTrace(m_subLineParaObj.get(), lpSetPropertyi, QVDrawViewTrace::TrackNum, int32_t(0));
}

// --- Tip texture and mask ----------------------------------------------------------

void QVDrawView::setTextureType(int textureType)
{
    m_textureType = textureType;
    if (m_textureTool)
        m_textureTool->setTextureType(textureType);
    if (textureType != 0)
        regenerateTextureImages();
}

void QVDrawView::setHardness(float hardness)
{
    m_hardness = QVDrawViewSettingsUnit(hardness);
    if (m_textureTool)
        m_textureTool->setHardness(m_hardness);
    if (m_textureType != 0)
        regenerateTextureImages();
}

void QVDrawView::setTextureControlValue(float value)
{
    m_textureControlValue = value;
    if (m_textureTool)
        m_textureTool->setTextureControlValue(value);
    if (m_textureType == 2 || m_textureType == 3)
        regenerateTextureImages();
}

// Given images replace the generated tip for good: later radius or hardness
// changes no longer regenerate it. The texture tool keeps its own type.
void QVDrawView::setTextureImages(const QList<QImage>& images)
{
    if (images.isEmpty())
        return;
    m_textureType = 0;
    m_textureImages = images;
    applyTextureImages();
}

void QVDrawView::regenerateTextureImages()
{
    if (!m_textureTool)
        return;
    m_textureImages = {m_textureTool->textureImageWithSize(int32_t(m_radius))};
    applyTextureImages();
}

void QVDrawView::applyTextureImages()
{
    drawPendingStrokes();
    m_esContext->beginRenderForType(0);
    m_extenRender->setTextureImages(m_textureImages, GL_TEXTURE1);
    m_smudgeRender->setTextureImages(m_textureImages, GL_TEXTURE6);
    prepareStrokePrograms();
}

void QVDrawView::setMaskImage(const QImage& image)
{
    drawPendingStrokes();
    m_maskImage = image;
    m_esContext->beginRenderForType(1);
    m_extenRender->setMaskImage(image);
    prepareStrokePrograms();
}

void QVDrawView::setNeedMaskTexture(bool need)
{
    drawPendingStrokes();
    m_needMaskTexture = need;
    m_extenRender->setNeedMaskTexture(need);
    prepareStrokePrograms();
}

void QVDrawView::setMaskScale(float scale)
{
    drawPendingStrokes();
    m_maskScale = scale;
    m_extenRender->setMaskScale(scale);
}

// The smudge brush always mixes the colours it picks up.
void QVDrawView::setColorFul(bool colorFul)
{
    drawPendingStrokes();
    m_colorFul = colorFul;
    m_extenRender->setColorFul(colorFul);
    m_smudgeRender->setColorFul(false);
}

// --- Smudge brush --------------------------------------------------------------------

void QVDrawView::setMoistQuantity(float quantity)
{
    m_moistQuantity = QVDrawViewSettingsUnit(quantity);
    m_smudgeRender->setMoistQuantity(m_moistQuantity);
}

void QVDrawView::setLoadQuantity(float quantity)
{
    m_loadQuantity = QVDrawViewSettingsUnit(quantity);
    m_smudgeRender->setLoadQuantity(m_loadQuantity);
}

void QVDrawView::setMixQuantity(float quantity)
{
    m_mixQuantity = QVDrawViewSettingsUnit(quantity);
    m_smudgeRender->setMixQuantity(m_mixQuantity);
}

void QVDrawView::setSmudgeControl(bool control)
{
    m_smudgeControl = control;
    m_smudgeRender->setSmudgeControl(control);
}

void QVDrawView::setSmudgeControlValue(float value)
{
    m_smudgeControlValue = std::max(value, 1.0f);
    m_smudgeRender->setSmudgeControlValue(m_smudgeControlValue);
}

// --- Scatter, jitter and controls: the same on the line and smudge renderers ---------

void QVDrawView::setFlipX(bool flip)
{
    storeAndPass(m_flipX, flip, &ESLineRender::setFlipX);
}

void QVDrawView::setFlipY(bool flip)
{
    storeAndPass(m_flipY, flip, &ESLineRender::setFlipY);
}

void QVDrawView::setDisTwoAxes(bool disTwoAxes)
{
    storeAndPass(m_disTwoAxes, disTwoAxes, &ESLineRender::setDisTwoAxes);
}

void QVDrawView::setDistribution(float distribution)
{
    storeAndPass(m_distribution, distribution, &ESLineRender::setDistribution);
}

void QVDrawView::setDistributionControl(LPControlParams control)
{
    storeAndPass(m_distributionControl, control, &ESLineRender::setDistributionControl);
}

void QVDrawView::setDistributionCount(float count)
{
    m_distributionCount = std::max(count, 1.0f);
    forLineAndSmudge(
        [this](ESLineRender& render) { render.setDistributionCount(unsigned(m_distributionCount)); });
}

void QVDrawView::setDistributionCountTingle(float tingle)
{
    storeAndPass(m_distributionCountTingle, tingle, &ESLineRender::setDistributionCountTingle);
}

void QVDrawView::setDistributionCountControl(LPControlParams control)
{
    storeAndPass(m_distributionCountControl, control, &ESLineRender::setDistributionCountControl);
}

void QVDrawView::setRadian(float radian)
{
    storeAndPass(m_radian, radian, &ESLineRender::setRadian);
}

void QVDrawView::setStartRadianEnable(bool enable)
{
    storeAndPass(m_startRadianEnable, enable, &ESLineRender::setStartRadianEnable);
}

void QVDrawView::setMoveRadianEnable(bool enable)
{
    storeAndPass(m_moveRadianEnable, enable, &ESLineRender::setMoveRadianEnable);
}

void QVDrawView::setRadianTingle(float tingle)
{
    storeAndPass(m_radianTingle, tingle, &ESLineRender::setRadianTingle);
}

void QVDrawView::setRadianControl(LPControlParams control)
{
    storeAndPass(m_radianControl, control, &ESLineRender::setRadianControl);
}

void QVDrawView::setRoundness(float roundness)
{
    m_roundness = QVDrawViewSettingsUnit(roundness);
    forLineAndSmudge([this](ESLineRender& render) { render.setRoundness(m_roundness); });
}

void QVDrawView::setMinRoundness(float minRoundness)
{
    m_minRoundness = std::max(std::min(minRoundness, 1.0f), 0.01f);
    forLineAndSmudge([this](ESLineRender& render) { render.setMinRoundness(m_minRoundness); });
}

void QVDrawView::setRoundnessTingle(float tingle)
{
    storeAndPass(m_roundnessTingle, tingle, &ESLineRender::setRoundnessTingle);
}

void QVDrawView::setRoundnessControl(LPControlParams control)
{
    storeAndPass(m_roundnessControl, control, &ESLineRender::setRoundnessControl);
}

void QVDrawView::setFlipXTingle(bool tingle)
{
    storeAndPass(m_flipXTingle, tingle, &ESLineRender::setFlipXTingle);
}

void QVDrawView::setFlipYTingle(bool tingle)
{
    storeAndPass(m_flipYTingle, tingle, &ESLineRender::setFlipYTingle);
}

void QVDrawView::setMinFlow(float minFlow)
{
    m_minFlow = std::max(minFlow, 0.0001f);
    forLineAndSmudge([this](ESLineRender& render) { render.setMinFlow(m_minFlow); });
}

void QVDrawView::setMaxFlow(float maxFlow)
{
    m_maxFlow = std::max(maxFlow, 0.0001f);
    forLineAndSmudge([this](ESLineRender& render) { render.setMaxFlow(m_maxFlow); });
}

void QVDrawView::setFlowTingle(float tingle)
{
    storeAndPass(m_flowTingle, tingle, &ESLineRender::setFlowTingle);
}

void QVDrawView::setFlowControl(LPControlParams control)
{
    storeAndPass(m_flowControl, control, &ESLineRender::setFlowControl);
}

void QVDrawView::setDecay(float decay)
{
    storeAndPass(m_decay, decay, &ESLineRender::setDecay);
}

void QVDrawView::setTextureTingleEnabled(bool enabled)
{
    storeAndPass(m_textureTingleEnabled, enabled, &ESLineRender::setTextureTingleEnabled);
}

void QVDrawView::setTextureControl(LPControlParams control)
{
    storeAndPass(m_textureControl, control, &ESLineRender::setTextureControl);
}

void QVDrawView::setColorTingle(float tingle)
{
    m_colorTingle = tingle;
    m_extenRender->setColorTingle(tingle);
}

void QVDrawView::setHueTingle(float tingle)
{
    drawPendingStrokes();
    storeAndPass(m_hueTingle, tingle, &ESLineRender::setHueTingle);
}

void QVDrawView::setSaturationTingle(float tingle)
{
    drawPendingStrokes();
    storeAndPass(m_saturationTingle, tingle, &ESLineRender::setSaturationTingle);
}

void QVDrawView::setBrightnessTingle(float tingle)
{
    drawPendingStrokes();
    storeAndPass(m_brightnessTingle, tingle, &ESLineRender::setBrightnessTingle);
}

void QVDrawView::setColorControl(LPControlParams control)
{
    storeAndPass(m_colorControl, control, &ESLineRender::setColorControl);
}

// --- Sub line ------------------------------------------------------------------------

void QVDrawView::setSlTextureImage(const QImage& image)
{
    drawPendingStrokes();
    if (image.isNull())
        return;
    m_slTextureImage = image;
    m_esContext->beginRenderForType(0);
    m_subRender->setTextureImage(image, GL_TEXTURE2);
    prepareStrokePrograms();
}

void QVDrawView::setSlPointsDistance(float distance)
{
    m_slPointsDistance = std::max(distance, 0.01f);
    QVDrawViewSettingsTrace(m_subLineParaObj.get(), lpSetPropertyf, QVDrawViewTrace::PointsDistance,
                            m_slPointsDistance);
}

void QVDrawView::setSlDistribution(float distribution)
{
    m_slDistribution = distribution;
    m_subRender->setDistribution(distribution);
}

void QVDrawView::setSlDistbTwoAxes(bool twoAxes)
{
    m_slDistbTwoAxes = twoAxes;
    m_subRender->setDisTwoAxes(twoAxes);
}

void QVDrawView::setSlDistbCount(float count)
{
    m_slDistbCount = count;
    m_subRender->setDistributionCount(unsigned(count));
}

// The sub line's radius follows the main radius: by nothing (type 0), by
// relationValue added (type 1) or as relationValue times it (type 2), never
// below one pixel.
void QVDrawView::updateSlRadiusFromRelation()
{
    if (m_slRadiusRelationType == 1)
        m_slRadius = std::max(1.0f, m_radius + m_relationValue);
    else if (m_slRadiusRelationType == 2)
        m_slRadius = std::max(1.0f, m_radius * m_relationValue);
    else
        return;
    QVDrawViewSettingsTrace(m_subLineParaObj.get(), lpSetPropertyf, QVDrawViewTrace::Radius, m_slRadius);
}

// The relation value that reproduces the present sub-line radius.
void QVDrawView::updateRelationFromSlRadius()
{
    if (m_slRadiusRelationType == 1)
        setRelationValue(m_slRadius - m_radius);
    else if (m_slRadiusRelationType == 2)
        setRelationValue(m_slRadius / m_radius);
}

void QVDrawView::setSlRadius(float radius)
{
    m_slRadius = std::max(radius, 1.0f);
    QVDrawViewSettingsTrace(m_subLineParaObj.get(), lpSetPropertyf, QVDrawViewTrace::Radius, m_slRadius);
    updateRelationFromSlRadius();
}

void QVDrawView::setSlRadiusRelationType(std::size_t type)
{
    m_slRadiusRelationType = type;
    updateRelationFromSlRadius();
}

void QVDrawView::setRelationValue(float value)
{
    m_relationValue = value;
    updateSlRadiusFromRelation();
}

} // namespace inkpane
