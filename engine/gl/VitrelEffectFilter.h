#pragma once

#include "platform/gl/VitrelFilter.h"

#include <QString>

namespace engine {

// The base of the engine's single-input picture effects: a filter whose
// fragment shader is a shared prologue followed by the effect's own `main`.
// The prologue counts pixels as the compute kernels of the same effects do,
// so one formula reads alike on both paths:
//   outputPixel()        the output pixel drawn, from the picture's top row;
//   outputSize           the drawn size in pixels (a uniform kept by this class);
//   pixelCentre()        the normalised centre of the output pixel;
//   neighbour(offset)    the input pixel at (outputPixel() + offset) scaled
//                        from output to input pixels, clamped to the picture;
//   luminance(colour)    0.3 r + 0.59 g + 0.11 b;
//   inputImageTexture    the input, sampled bilinearly, clamped to its edge.
// The effect writes `fragColor`.
class VitrelEffectFilter : public platform::gl::VitrelFilter
{
public:
    void setInputSize(QSize size, int textureIndex) override;

protected:
    explicit VitrelEffectFilter(const QString& effectMain);
};

} // namespace engine
