#include "platform/gl/VitrelGrayscaleFilter.h"

namespace platform::gl {

VitrelGrayscaleFilter::VitrelGrayscaleFilter()
{
    setColorMatrix(saturationMatrix(0, matrixLuminanceWeights()));
}

} // namespace platform::gl
