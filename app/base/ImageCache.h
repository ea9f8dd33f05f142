#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace app {

// Images kept as files for the run of the application: thumbnails of video
// frames (made once, read often) and images named by an address (fetched
// once). The cache folder is "Cache Sources" in this user's private temporary
// folder; every lookup reads the file again, so there is no in-memory state.
//
// An entry's name is a relative path inside the cache folder ("Thumbs/<md5>/
// 3.jpg"); components that would climb out of the folder ("..", absolute
// paths) are escaped, so no name can reach a file outside it. Images fetched
// by address are stored under "Remote/" and the MD5 of the address.
//
// Stateless and thread-safe: writes replace files atomically, so a reader
// never sees half an image.
class ImageCache
{
public:
    using ImageHandler = std::function<void(const QImage& image)>;

    // The cache folder, created when missing.
    static QString tempDirectory();
    static QString imagePathWithAppendName(const QString& name);

    // The entry's image, or a null image.
    static QImage imageWithAppendName(const QString& name);
    // Writes the image as JPEG (PNG when JPEG cannot be written), creating
    // its folders. False, with nothing written, for a null image or an empty
    // name; true once a write was attempted.
    static bool writeImage(const QImage& image, const QString& name);

    // The cached image of an address (http, https or file), fetched and
    // cached when missing; null when it cannot be read or is no image. Blocks
    // the caller while fetching.
    static QImage imageWithPath(const QString& address);
    // The same without blocking: a cached image goes to `handler` at once; a
    // missing one is fetched on a background queue and handed to `handler` on
    // the main queue. An address that gives no image never calls `handler`.
    static void loadImageWithPath(const QString& address, ImageHandler handler);

    // Deletes the cache folder and everything in it.
    static void clearCache();
    // The size the file system reports for the cache folder itself.
    static quint64 cacheFileSize();

    // The entry name of an address.
    static QString nameForAddress(const QString& address);
};

} // namespace app
