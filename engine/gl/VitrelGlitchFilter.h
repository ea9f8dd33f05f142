#pragma once

#include "engine/gl/VitrelSpecialEffectFilter.h"

#include <QPointF>

#include <cstdint>

namespace engine {

// "Glitch" (filter type 36): the rows below a line slide sideways and the
// colour channels split. The frame number picks the offsets from the
// look's nine-frame cycle; until both offsets are set the picture passes
// through unchanged.
class VitrelGlitchFilter : public VitrelSpecialEffectFilter
{
public:
    VitrelGlitchFilter();

    void setRenderIndex(std::int64_t index) override;
    // x: the sideways slide, y: where the band starts; fractions of the picture.
    void setPointOffset(const QPointF& offset);
    // The channel split, a fraction of the width.
    void setColorOffset(float offset);

private:
    void markOffsetSet(int bit);

    int m_offsetsSet = 0;
};

} // namespace engine
