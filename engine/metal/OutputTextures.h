#pragma once

#include "platform/metal/Device.h"

#include <cstddef>

namespace engine {

// A BGRA texture that passes write and others read or draw into: shader
// read and write, render target, managed (its CPU copy can be synchronised),
// transparent black when new. None for a zero side.
platform::metal::TexturePtr makeBGRAOutputTexture(const platform::metal::DevicePtr& device, std::size_t width,
                                                  std::size_t height);

} // namespace engine
