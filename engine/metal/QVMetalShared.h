#pragma once

#include "platform/metal/Device.h"
#include "platform/metal/Library.h"

#include <QSize>
#include <QString>

namespace engine {

// The one compute device and kernel library of the process, and the texture
// size limit the engine applies. Thread-safe: the first creation of each is
// serialised by one lock, then every caller gets the same objects.
class QVMetalShared
{
public:
    QVMetalShared() = delete;

    // The device; none on a machine without a compute-capable GL context
    // (exactly when QVVideoGeneral::metalDeviceExists() is NO), asked again on
    // the next call.
    static platform::metal::DevicePtr sharedDevice();
    // The library of the resource folder "shaders/metal"; none when the
    // folder is missing, looked for again on the next call.
    static platform::metal::LibraryPtr sharedLibrary();
    // 3072 x 3072, whatever the device.
    static QSize maxTextureSize() { return {3072, 3072}; }

    // Where the library is looked for.
    static QString libraryFolder();
};

} // namespace engine
