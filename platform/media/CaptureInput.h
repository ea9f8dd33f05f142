#pragma once

#include "platform/media/CaptureDevice.h"

#include <memory>

namespace platform::media {

// What a capture session reads from: a display (or an area of it) or a
// device. An input only describes the source; the session opens and reads it
// while it runs. Inputs are configured on the owning thread before the
// session starts; their getters are thread-safe.
class CaptureInput
{
public:
    virtual ~CaptureInput() = default;

    // The media the input delivers; the session makes one connection per
    // type for every output that takes it.
    virtual QList<MediaType> portMediaTypes() const = 0;
    // How the session opens it through libavdevice.
    virtual CaptureSourceSpec sourceSpec() const = 0;
    // Channels of the sound port, 0 without one.
    virtual int audioChannelCount() const { return 0; }
    // False while the underlying device is not connected; the session then
    // leaves the input unopened.
    virtual bool isAvailable() const { return true; }
};

using CaptureInputPtr = std::shared_ptr<CaptureInput>;

} // namespace platform::media
