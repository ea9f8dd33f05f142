#include "engine/decode/PictureScaling.h"

#include "platform/media/FFmpegHandles.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace engine {

bool scalePicture(const PicturePlanes& from, const PicturePlanes& to, int flags)
{
    if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0)
        return false;
    // Each thread keeps its last scaler: playback converts every frame with
    // the same sizes and formats, and making a scaler costs more than using it.
    thread_local platform::media::SwsContextPtr scaler;
    scaler.reset(sws_getCachedContext(scaler.release(), from.width, from.height, AVPixelFormat(from.format),
                                      to.width, to.height, AVPixelFormat(to.format), flags, nullptr, nullptr,
                                      nullptr));
    if (!scaler)
        return false;
    sws_scale(scaler.get(), from.planes.data(), from.strides.data(), 0, from.height, to.planes.data(),
              to.strides.data());
    return true;
}

} // namespace engine
