#include "engine/render/ClipColorAdjustments.h"

#include <cmath>

namespace engine {

namespace {

// Values less than 0.01 from zero leave their step out.
constexpr double kClipColorNeutralBand = 0.01;
// Colour temperatures up to this leave the white balance out.
constexpr double kClipColorLowestTemperature = 1000;

std::optional<float> clipColorStep(double value, float mapped)
{
    if (std::abs(value) > kClipColorNeutralBand)
        return mapped;
    return std::nullopt;
}

} // namespace

float ClipColorAdjustments::saturationFactor(double saturation)
{
    return float(saturation * 0.01 + 1);
}

float ClipColorAdjustments::exposureStops(double lightness)
{
    return float(lightness * 0.02);
}

float ClipColorAdjustments::brightnessOffset(double brightness)
{
    return float(brightness * 0.007);
}

float ClipColorAdjustments::contrastFactor(double contrast)
{
    return float(contrast * 0.01 + 1);
}

ClipColorAdjustments ClipColorAdjustments::ofParameter(const QVRenderParameterPtr& parameter)
{
    ClipColorAdjustments adjustments;
    if (!parameter)
        return adjustments;
    const QVRenderParameter& p = *parameter;
    adjustments.hue = clipColorStep(p.hue(), float(p.hue()));
    adjustments.saturation = clipColorStep(p.saturation(), saturationFactor(p.saturation()));
    adjustments.exposure = clipColorStep(p.lightness(), exposureStops(p.lightness()));
    adjustments.brightness = clipColorStep(p.brightness(), brightnessOffset(p.brightness()));
    adjustments.contrast = clipColorStep(p.contrast(), contrastFactor(p.contrast()));
    adjustments.sharpness = clipColorStep(p.sharpen(), float(p.sharpen()));
    // A shadow right at the band's edge still counts.
    if (std::abs(p.shadow()) >= kClipColorNeutralBand || std::abs(p.highlight()) > kClipColorNeutralBand)
        adjustments.highlightShadow = HighlightShadow{p.shadow() > 0 ? float(p.shadow()) : 0.0f,
                                                      p.highlight() > 0 ? float(p.highlight()) : 1.0f};
    if (p.colorTemp() > kClipColorLowestTemperature)
        adjustments.temperature = float(p.colorTemp());
    return adjustments;
}

QVMetalImageClipColorFilter::Values ClipColorAdjustments::nodeValues() const
{
    QVMetalImageClipColorFilter::Values values;
    values.hue = hue.value_or(values.hue);
    values.saturation = saturation.value_or(values.saturation);
    values.exposure = exposure.value_or(values.exposure);
    values.brightness = brightness.value_or(values.brightness);
    values.contrast = contrast.value_or(values.contrast);
    values.sharpness = sharpness.value_or(values.sharpness);
    if (highlightShadow) {
        values.shadows = highlightShadow->shadows;
        values.highlights = highlightShadow->highlights;
    }
    values.temperature = temperature.value_or(values.temperature);
    return values;
}

QVMetalImageOutputPtr clipColorNode(std::shared_ptr<QVMetalImageClipColorFilter>& node,
                                    const ClipColorAdjustments& adjustments)
{
    const QVMetalImageClipColorFilter::Values values = adjustments.nodeValues();
    if (values == QVMetalImageClipColorFilter::Values{})
        return nullptr;
    if (!node)
        node = QVMetalImageOutput::make<QVMetalImageClipColorFilter>();
    if (!node)
        return nullptr;
    if (node->values() != values)
        node->setValues(values);
    return node;
}

} // namespace engine
