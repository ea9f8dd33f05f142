#pragma once

#include "platform/gl/VitrelOutput.h"

#include <memory>

namespace platform::gl {

// Whether two chains, each from a still picture (VitrelPicture) through
// filters of one input each to its end, draw the same picture: the same
// image, and filter for filter the same drawing (VitrelFilter::drawsAlike).
// False for any chain of another shape, which may draw differently.
// Thread-safe, as the chains' settings are.
bool vitrelStillChainsDrawAlike(const std::shared_ptr<VitrelOutput>& head, const std::shared_ptr<VitrelOutput>& end,
                                const std::shared_ptr<VitrelOutput>& otherHead,
                                const std::shared_ptr<VitrelOutput>& otherEnd);

} // namespace platform::gl
