#include "engine/render/ClipPictureSettings.h"

#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVBackgroundFilter.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/render/QVClipMapping.h"

#include <numbers>

namespace engine {

ClipPictureSettings ClipPictureSettings::atTime(const QVSourcePtr& source, QSizeF scale, QSizeF containerSize,
                                                double clipTime)
{
    ClipPictureSettings settings;
    const QRectF placed = QVClipMapping().mappingRectWithSource(source, scale, containerSize, clipTime);
    settings.centerAspect = placed.topLeft();
    settings.scaleAspect = placed.size();
    if (!source)
        return settings;
    settings.rotate =
        KeyValuesModel::fetchKeyValue(source, QVKeyFramesParameter::Rotate, clipTime) / 180.0 * -std::numbers::pi;
    settings.opacity = float(KeyValuesModel::fetchKeyValue(source, QVKeyFramesParameter::Opacity, clipTime));
    const QVRenderParameterPtr parameter = source->parameter()->renderParameter();
    if (!parameter)
        return settings;
    settings.isHorizontalMirror = parameter->isHorizontalMirror();
    settings.isVerticalMirror = parameter->isVerticalMirror();
    if (const std::shared_ptr<QVBackgroundFilter>& background = parameter->backgroundFilter()) {
        settings.bgColor = background->color();
        settings.blurRadius = float(background->blurRadius());
    }
    return settings;
}

} // namespace engine
