#pragma once

#include <QString>

namespace platform {

// The name of the program's own folder inside the shared XDG data, cache and
// configuration folders.
inline const QString kProgramFolderName = QStringLiteral("Vidlark Dedudo");

// The user's folders, as this desktop names them.
enum class UserFolder {
    Home,
    Movies,    // the XDG videos folder
    Music,     // the XDG music folder
    Pictures,  // the XDG pictures folder
    Downloads, // the XDG download folder
    Documents, // the XDG documents folder
    Desktop,   // the XDG desktop folder
    Library,   // the program's data folder ($XDG_DATA_HOME/Vidlark Dedudo)
    Caches,    // the program's cache folder ($XDG_CACHE_HOME/Vidlark Dedudo)
    // This running instance's own folder inside UserTemporary, for files
    // that last no longer than the instance: other instances of the user
    // neither see nor remove them.
    Temporary,
    // This user's folder inside the system temporary folder, shared by every
    // instance of the program.
    UserTemporary,
};

// The folder's absolute path. Only the temporary folders are created (mode
// 0700); the others are whatever the desktop configuration names.
QString userFolder(UserFolder folder);

// Removes the temporary folders of instances that no longer run (at start,
// after a crash, say); the running ones keep theirs.
void removeAbandonedTemporaryFolders();
// Removes this instance's temporary folder with everything in it (at quit).
void removeTemporaryFolder();

// Resolves a home-relative path in the traditional form ("~/Movies/Vidlark
// Dedudo/Record", "~/Library/video", "~/Library/Caches/thumbs") onto this
// desktop's folders: the first component picks the folder ("Library/Caches"
// the cache folder), the rest is kept exactly as written. Paths that do not
// start with "~/" are returned unchanged.
QString resolveUserPath(const QString& path);

} // namespace platform
