#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/CaptureInput.h"

namespace platform::media {

// A camera, microphone or muxed device as a session input. Thread-safe.
class DeviceInput : public CaptureInput
{
public:
    // Null (with an error) for a null device.
    static std::shared_ptr<DeviceInput> create(const CaptureDevicePtr& device, Error* error = nullptr);

    CaptureDevicePtr device() const { return m_device; }

    QList<MediaType> portMediaTypes() const override;
    CaptureSourceSpec sourceSpec() const override;
    int audioChannelCount() const override;
    bool isAvailable() const override { return m_device->isConnected(); }

private:
    explicit DeviceInput(CaptureDevicePtr device) : m_device(std::move(device)) {}
    const CaptureDevicePtr m_device;
};

} // namespace platform::media
