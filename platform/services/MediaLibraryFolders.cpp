#include "platform/services/MediaLibraryFolders.h"

#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QMimeDatabase>

#include <algorithm>

namespace platform {

QString MediaLibraryFolders::folderOf(Library library)
{
    return userFolder(library == Library::Music ? UserFolder::Music : UserFolder::Pictures);
}

std::optional<MediaLibraryFolders::MediaType> MediaLibraryFolders::mediaTypeOf(const QString& path)
{
    const QMimeDatabase database;
    const QString name = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    if (name.startsWith(QLatin1String("audio/")))
        return Audio;
    if (name.startsWith(QLatin1String("image/")))
        return Image;
    if (name.startsWith(QLatin1String("video/")))
        return Movie;
    return std::nullopt;
}

QList<MediaLibraryFolders::MediaObject> MediaLibraryFolders::scan(Library library, int types)
{
    const QString folder = folderOf(library);
    QList<MediaObject> objects;
    if (folder.isEmpty() || QDir(folder) == QDir::home() || !QDir(folder).exists())
        return objects;
    QDirIterator files(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const std::optional<MediaType> type = mediaTypeOf(path);
        if (type && (types & *type))
            objects << MediaObject{path, *type};
    }
    std::sort(objects.begin(), objects.end(),
              [](const MediaObject& a, const MediaObject& b) { return a.path < b.path; });
    return objects;
}

} // namespace platform
