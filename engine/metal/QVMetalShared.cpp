#include "engine/metal/QVMetalShared.h"

#include "platform/foundation/Bundle.h"

#include <QDir>

#include <mutex>

namespace engine {

namespace {

// One lock for the first creation of both, so that concurrent first calls
// make one device and one library.
std::mutex& sharedCreationMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

platform::metal::DevicePtr QVMetalShared::sharedDevice()
{
    std::lock_guard lock(sharedCreationMutex());
    static platform::metal::DevicePtr device;
    if (!device)
        device = platform::metal::Device::systemDefault();
    return device;
}

platform::metal::LibraryPtr QVMetalShared::sharedLibrary()
{
    const platform::metal::DevicePtr device = sharedDevice();
    std::lock_guard lock(sharedCreationMutex());
    static platform::metal::LibraryPtr library;
    if (!library && device)
        library = device->newLibraryWithDirectory(libraryFolder());
    return library;
}

QString QVMetalShared::libraryFolder()
{
    return QDir(platform::Bundle::mainBundle().resourcePath()).filePath(QStringLiteral("shaders/metal"));
}

} // namespace engine
