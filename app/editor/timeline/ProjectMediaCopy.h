#pragma once

#include <QString>

#include <optional>

namespace app {

// Copies of media files inside a project's folder, so the project keeps
// working when the user moves or deletes the original: photos go to
// "PhotoImg" as "name(seconds since 1970).ext", dropped music to "music"
// under its own name. A copy never replaces a file: a name in use takes
// the first free "name N.ext" in its folder. A copy is made whole or not at
// all (QFile::copy writes a temporary file and renames it).
//
// Main thread only (it reads the clock and the folders at the time).
class ProjectMediaCopy
{
public:
    static inline const QString kPhotoFolderName = QStringLiteral("PhotoImg");
    static inline const QString kMusicFolderName = QStringLiteral("music");

    // The photo's copy in the project, or none when it could not be made
    // (the folder cannot be created, the file cannot be read or written).
    static std::optional<QString> copyPhoto(const QString& projectPath, const QString& path);
    // Where dropped music is copied to: a free name in the project's music
    // folder. The path is answered even when the copy failed (logged); what
    // lies there then tells the caller.
    static QString copyMusic(const QString& projectPath, const QString& path);

private:
    // Copies `path` to a free name near `target`, making the folder; answers
    // the path it copied to, or none.
    static std::optional<QString> copyToFreeName(const QString& path, const QString& target);
};

} // namespace app
