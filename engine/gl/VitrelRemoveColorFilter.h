#pragma once

#include "platform/gl/VitrelFilter.h"

#include <QVector3D>

namespace engine {

// Makes one colour and those near it transparent, as the compute path's
// background removal does at its neutral tolerance. With c the input and k
// the colour to remove (0 to 1 each):
//   d = length(c.rgb - k) / sqrt(3)   (0 the colour itself, 1 the farthest)
//   a = c.a smoothstep(0.15, 0.2, d)
//   out = (c.rgb a, a)
// The colour leaves premultiplied by its new alpha, as the merge of the
// tracks lays pictures over each other, so that what was removed adds
// nothing to the tracks beneath. Pure green until a colour is set. Set on
// one thread, before drawing.
class VitrelRemoveColorFilter : public platform::gl::VitrelFilter
{
public:
    VitrelRemoveColorFilter();

    QVector3D removeColor() const { return m_removeColor; }
    void setRemoveColorRed(float red, float green, float blue);

private:
    QVector3D m_removeColor{0, 1, 0};
};

} // namespace engine
