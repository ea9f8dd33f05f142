#include "engine/metal/QVMetalImageGeneralFilter.h"

namespace engine {

void QVMetalImageGeneralFilter::bindTextures(platform::metal::ComputeCommandEncoder& encoder)
{
    encoder.setTexture(outputTexture(), 0);
    encoder.setTexture(inputTexture1(), 1);
    if (inputTexture2())
        encoder.setTexture(inputTexture2(), 2);
    if (inputTexture3())
        encoder.setTexture(inputTexture3(), 3);
}

} // namespace engine
