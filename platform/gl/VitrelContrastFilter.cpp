#include "platform/gl/VitrelContrastFilter.h"

namespace platform::gl {

VitrelContrastFilter::VitrelContrastFilter()
{
    setContrast(1);
}

void VitrelContrastFilter::setContrast(float contrast)
{
    m_contrast = contrast;
    const float offset = 0.5f * (1.0f - contrast);
    QMatrix4x4 matrix;
    matrix.translate(offset, offset, offset);
    matrix.scale(contrast, contrast, contrast);
    setColorMatrix(matrix);
}

} // namespace platform::gl
