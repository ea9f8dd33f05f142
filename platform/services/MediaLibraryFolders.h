#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace platform {

// The user's media library on this desktop: the files kept in the XDG Music
// and Pictures folders and the folders below them, told apart by the media
// type their names declare. Hidden files and folders are left out, and a
// library folder that is missing, or that is the home folder itself (a
// desktop without user folders), holds nothing.
//
// The scan blocks on the file system: run it off the main thread. Stateless;
// any thread.
class MediaLibraryFolders
{
public:
    enum class Library { Music, Pictures };
    // Bits, so that a load can ask for several.
    enum MediaType : int { Audio = 1, Image = 2, Movie = 4 };

    struct MediaObject
    {
        QString path;
        MediaType type = Audio;
        bool operator==(const MediaObject&) const = default;
    };

    // The folder that holds the library.
    static QString folderOf(Library library);
    // The library's files of the asked types, ordered by path.
    static QList<MediaObject> scan(Library library, int types);
    // The media type a file name declares; none for other files.
    static std::optional<MediaType> mediaTypeOf(const QString& path);
};

} // namespace platform
