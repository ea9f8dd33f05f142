#pragma once

#include "platform/gl/VitrelFilterGroup.h"

#include <memory>

namespace platform::gl {

// A Gaussian blur in two passes, across and then down. The blur radius is
// the Gaussian's sigma in pixels; each pass weighs the texels out to
// ceil(2 sigma) on either side by exp(-d^2 / (2 sigma^2)), normalised, the
// picture's edge repeated beyond it. That is the window of the compute
// path's soft look (sigma 2, 9 x 9), so radius 2 gives the same picture on
// both paths. Radius 0 (the default), a negative radius or none at all leave
// the picture alone.
class VitrelGaussianBlurFilter : public VitrelFilterGroup
{
public:
    // The largest radius used; a larger one is taken as this. A pass then
    // weighs at most 129 texels a pixel, so an absurd radius cannot stall
    // the GPU for seconds a frame.
    static constexpr float kLargestBlurRadius = 32.0f;

    VitrelGaussianBlurFilter();

    // The radius as set.
    float blurRadiusInPixels() const { return m_blurRadius; }
    void setBlurRadiusInPixels(float radius);
    // Texels read on each side of a pixel in each pass for a radius.
    static int samplesEachSide(float radius);

private:
    class Pass;

    float m_blurRadius = 0;
    std::shared_ptr<Pass> m_across;
    std::shared_ptr<Pass> m_down;
};

} // namespace platform::gl
