#pragma once

#include "platform/gl/VitrelFilter.h"

#include <QMatrix4x4>
#include <QVector3D>

namespace platform::gl {

// A filter that sends every colour through one affine colour transform:
//   out.rgb = clamp(M x (r, g, b, 1), 0, 1), out.a = in.a
// with M acting on column vectors (its last row is not used). The stock
// colour filters (hue, saturation, exposure, brightness, contrast, grey
// scale, white balance, HSB) are this filter with a matrix of their own, so
// they share one program. Set from one thread at a time.
class VitrelColorMatrixFilter : public VitrelFilter
{
public:
    VitrelColorMatrixFilter();

    QMatrix4x4 colorMatrix() const { return m_colorMatrix; }

    // The luminance weights of the colour matrices: red 0.3, green 0.59,
    // blue 0.11 (they sum to 1).
    static QVector3D matrixLuminanceWeights();
    // Mixes every colour with its grey (the weighted sum of its channels):
    // c' = s c + (1 - s) (w . c) (1, 1, 1); 1 keeps the colours, 0 gives grey.
    static QMatrix4x4 saturationMatrix(float saturation, const QVector3D& weights);

protected:
    void setColorMatrix(const QMatrix4x4& matrix);
    // The identity matrix gives every colour back (they are in range already).
    bool leavesPictureUnchanged() const override;

private:
    QMatrix4x4 m_colorMatrix;
};

} // namespace platform::gl
