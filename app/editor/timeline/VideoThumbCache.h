#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

namespace app {

// The thumbnails of media files kept on disk for the run of the program, in
// the image cache's folder "Thumbs": one folder per file, named by the MD5
// of the file's path and size, holding one JPEG per frame time ("12.00.jpg").
// Every clip view of a file reads and fills the same folder.
//
// Stateless; any thread (the image cache writes whole files).
class VideoThumbCache
{
public:
    // The folder name of a file: the MD5 of "Path:<path>-FileSize:<bytes>"
    // (size 0 when it cannot be read); none for no path.
    static QString folderNameForFile(const QString& filePath);
    // The cache name of the thumbnail at `seconds` ("/Thumbs/<folder>/%.2f.jpg").
    static QString fileNameForTime(const QString& folderName, double seconds);
    // The index key of a cache name: its last component less ".jpg".
    static QString keyOfFileName(const QString& fileName);
    // The cache name of an index key.
    static QString fileNameForKey(const QString& folderName, const QString& key);

    // The keys of the thumbnails the folder holds (every "*.jpg" entry less
    // its extension), each with its cache name; empty when the folder is
    // missing.
    static QMap<QString, QString> cachedKeys(const QString& folderName);
    // A cached thumbnail's time and index key.
    struct CachedThumb
    {
        float time = 0;
        QString key;
    };
    // The keys whose times lie from `low` to `high`, in ascending time.
    static QList<CachedThumb> thumbsWithin(const QList<QString>& keys, float low, float high);

    static QImage image(const QString& fileName);
    static bool write(const QImage& image, const QString& fileName);
};

} // namespace app
