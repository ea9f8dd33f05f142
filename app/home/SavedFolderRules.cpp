#include "app/home/SavedFolderRules.h"

#include <QDir>

namespace app {

SavedFolderCheck savedFolderCheck(const platform::VolumeFacts& facts)
{
    if (!facts.writable)
        return SavedFolderCheck::RefuseReadOnly;
    // FAT first: a FAT-formatted stick is asked about its file size only.
    if (facts.isFat())
        return SavedFolderCheck::ConfirmFat;
    if (facts.removable)
        return SavedFolderCheck::ConfirmRemovable;
    return SavedFolderCheck::Apply;
}

QString savedFolderDisplayText(const QString& folder, const QString& moviesFolder)
{
    const QString movies = QDir::cleanPath(moviesFolder);
    const QString cleaned = QDir::cleanPath(folder);
    const bool inside = !movies.isEmpty() && movies != QLatin1String("/") &&
                        (cleaned == movies || cleaned.startsWith(movies + QLatin1Char('/')));
    return inside && folder.startsWith(QLatin1Char('/')) ? folder.mid(1) : folder;
}

} // namespace app
