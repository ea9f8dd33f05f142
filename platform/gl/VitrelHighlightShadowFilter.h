#pragma once

#include "platform/gl/VitrelFilter.h"

namespace platform::gl {

// Lifts the shadows and pulls down the highlights by the luminance
// l = 0.3 (r + g + b):
//   shadow    = clamp(l^(1/(S+1)) - 0.76 l^(2/(S+1)) - l, 0, 1)
//   highlight = clamp(1 - ((1-l)^(1/(2-H)) - 0.8 (1-l)^(2/(2-H))) - l, -1, 0)
//   out.rgb = rgb (l + shadow + highlight) / l, out.a = a
// with S the shadows (0 to 1, 0 the default: unchanged) and H the highlights
// (0 to 1, 1 the default: unchanged). Black stays black.
class VitrelHighlightShadowFilter : public VitrelFilter
{
public:
    VitrelHighlightShadowFilter();

    float shadows() const { return m_shadows; }
    void setShadows(float shadows);
    float highlights() const { return m_highlights; }
    void setHighlights(float highlights);

protected:
    // Shadows 0 and highlights 1 cancel out in the formula above.
    bool leavesPictureUnchanged() const override;

private:
    float m_shadows = 0;
    float m_highlights = 1;
};

} // namespace platform::gl
