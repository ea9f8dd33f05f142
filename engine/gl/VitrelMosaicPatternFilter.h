#pragma once

#include "engine/gl/VitrelSizedFilter.h"

namespace engine {

// A mosaic over a region of the picture: inside the region the picture is
// cut into cells of `strength` output pixels (at least one), each showing
// the colour at its centre in the pattern's shape; pixels the region's edge
// crosses are mixed by the part of them it covers, the rest of the picture
// is left as it was. The same picture as the compute path's mosaic node of
// the same pattern at full alpha and no rotation, with the node's starting
// values: strength 18, region (0.1, 0.1, 0.1, 0.1).
//
// The mosaic filters are this class, one per pattern (VitrelMasaicFilter
// and its sisters); they share one program.
class VitrelMosaicPatternFilter : public VitrelSizedFilter
{
public:
    // The compute node's pattern codes.
    enum class Pattern {
        Pixel = 0,
        Round = 1,
        Hexagon = 2,
        Bokeh = 3,
        Grainy = 4,
        Horizontal = 5,
        Vertical = 6,
    };

    Pattern pattern() const { return m_pattern; }

    // The cell size in output pixels; below 1 gives cells of one pixel.
    int strength() const { return m_strength; }
    void setStrength(int strength);
    // The region, normalised to the picture.
    float startX() const { return m_startX; }
    void setStartX(float startX) { setRegionPart(m_startX, startX); }
    float startY() const { return m_startY; }
    void setStartY(float startY) { setRegionPart(m_startY, startY); }
    float width() const { return m_width; }
    void setWidth(float width) { setRegionPart(m_width, width); }
    float height() const { return m_height; }
    void setHeight(float height) { setRegionPart(m_height, height); }

protected:
    explicit VitrelMosaicPatternFilter(Pattern pattern);

private:
    // Keeps one of the region's values and hands the region to the shader.
    void setRegionPart(float& part, float value);

    Pattern m_pattern;
    int m_strength = 0;
    float m_startX = 0;
    float m_startY = 0;
    float m_width = 0;
    float m_height = 0;
};

} // namespace engine
