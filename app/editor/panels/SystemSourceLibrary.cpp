#include "app/editor/panels/SystemSourceLibrary.h"

#include "platform/foundation/Dispatch.h"

namespace app {

SystemSourceLibrary& SystemSourceLibrary::shared()
{
    static SystemSourceLibrary library;
    return library;
}

void SystemSourceLibrary::loadDataWithLibrary(int library, CompleteHandler completeHandler)
{
    using Folders = platform::MediaLibraryFolders;
    m_sourceLibrary = library;
    const Folders::Library folder = library == kPhotoLibrary ? Folders::Library::Pictures : Folders::Library::Music;
    const int types = library == kPhotoLibrary ? Folders::Image | Folders::Movie : Folders::Audio | Folders::Movie;
    platform::Dispatch::global()->async([folder, types, completeHandler = std::move(completeHandler)] {
        MediaObjects objects = Folders::scan(folder, types);
        platform::Dispatch::main()->async([objects = std::move(objects), completeHandler] {
            if (completeHandler)
                completeHandler(objects);
        });
    });
}

} // namespace app
