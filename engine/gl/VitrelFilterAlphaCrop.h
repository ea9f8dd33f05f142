#pragma once

#include "platform/gl/VitrelFilter.h"

#include <QRectF>

namespace engine {

// Crops without changing the picture's size: outside the crop rectangle the
// picture becomes transparent (the bundle shader "Shader100"). The rectangle
// is normalised to the picture, origin at its top left; the whole picture
// until one is set. Set on one thread, before drawing.
class VitrelFilterAlphaCrop : public platform::gl::VitrelFilter
{
public:
    VitrelFilterAlphaCrop();

    QRectF cropRect() const { return m_cropRect; }
    void setCropRect(const QRectF& rect);

private:
    QRectF m_cropRect{0, 0, 1, 1};
};

} // namespace engine
