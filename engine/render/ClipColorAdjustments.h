#pragma once

#include "engine/metal/QVMetalImageClipColorFilter.h"
#include "engine/model/QVRenderParameter.h"

#include <memory>
#include <optional>

namespace engine {

// The colour adjustments of a clip's render parameter, mapped to the values
// the colour filters take. A step whose value lies in its neutral band is
// absent. An untouched clip keeps its highlight-shadow and white-balance
// steps at values that change nothing.
struct ClipColorAdjustments
{
    struct HighlightShadow
    {
        float shadows = 0;
        float highlights = 1;
    };

    std::optional<float> hue;        // degrees
    std::optional<float> saturation; // factor, 1 keeps the colours
    std::optional<float> exposure;   // stops
    std::optional<float> brightness; // added to every channel
    std::optional<float> contrast;   // factor about middle grey
    std::optional<float> sharpness;
    std::optional<HighlightShadow> highlightShadow;
    std::optional<float> temperature; // kelvin

    // The render parameter's values as their filters take them.
    static float saturationFactor(double saturation);
    static float exposureStops(double lightness);
    static float brightnessOffset(double brightness);
    static float contrastFactor(double contrast);

    // None for no parameter.
    static ClipColorAdjustments ofParameter(const QVRenderParameterPtr& parameter);

    // The compute node's values: the neutral value for every absent step.
    QVMetalImageClipColorFilter::Values nodeValues() const;
};

// The compute path's step: `node`, made the first time, set to the
// adjustments; none when they change nothing (or the node cannot load), so
// an untouched clip costs no pass.
QVMetalImageOutputPtr clipColorNode(std::shared_ptr<QVMetalImageClipColorFilter>& node,
                                    const ClipColorAdjustments& adjustments);

} // namespace engine
