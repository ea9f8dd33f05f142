#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The player window of a recording. Its class keeps the list of recently
// played files, newest first, in "OpenInfo.plist" of the program's data
// folder.
//
// The list functions are thread-safe as far as the file is: each reads or
// writes it whole, and a write replaces it atomically.
class PlayWindow
{
public:
    static inline const QString kCacheFileName = QStringLiteral("OpenInfo.plist");

    // The list file's path.
    static QString cacheFilePath();
    // The recently played files that still exist; when some are gone the
    // shorter list is written back.
    static QStringList cacheFiles();
    // Puts an existing file at the head of the list (moving it when listed).
    static void saveCacheFile(const QString& path);
    // Empties the list.
    static void removeOpenRecentedList();
};

} // namespace app
