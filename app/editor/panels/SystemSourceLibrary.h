#pragma once

#include "platform/services/MediaLibraryFolders.h"

#include <QList>

#include <functional>

namespace app {

// Loads the items of the user's media library for the editor's side panels:
// the audio and movie files of the music library, or the image and movie
// files of the photo library (platform::MediaLibraryFolders). Nothing in the
// program asks it yet.
//
// Each load scans on a background queue and calls its own handler once, on
// the main thread, with an empty list when the library holds nothing; loads
// may overlap. Main thread only; one process-wide instance.
class SystemSourceLibrary
{
public:
    using MediaObjects = QList<platform::MediaLibraryFolders::MediaObject>;
    using CompleteHandler = std::function<void(const MediaObjects& objects)>;
    // The library `loadDataWithLibrary` takes for photos; any other value
    // asks for music.
    static constexpr int kPhotoLibrary = 0;

    static SystemSourceLibrary& shared();

    // The library last asked for.
    int sourceLibrary() const { return m_sourceLibrary; }
    void loadDataWithLibrary(int library, CompleteHandler completeHandler);

private:
    SystemSourceLibrary() = default;

    int m_sourceLibrary = kPhotoLibrary;
};

} // namespace app
