#pragma once

#include "engine/gl/VitrelEffectFilter.h"

#include <QString>

#include <cstdint>

namespace engine {

// A picture effect whose drawing changes from frame to frame: the chains
// hand it the index of the frame being drawn, which its shader reads as the
// uniform `int renderIndex` (clamped to the 32-bit range; 0 until set). An
// effect that draws from values of its own derives the values from the
// index in its setRenderIndex. Set on one thread, before drawing.
class VitrelSpecialEffectFilter : public VitrelEffectFilter
{
public:
    // `effectMain`: the effect's own `main` after the effect prologue
    // (VitrelEffectFilter), which declares `renderIndex` as well.
    explicit VitrelSpecialEffectFilter(const QString& effectMain);

    std::int64_t renderIndex() const { return m_renderIndex; }
    virtual void setRenderIndex(std::int64_t renderIndex);

private:
    std::int64_t m_renderIndex = 0;
};

} // namespace engine
