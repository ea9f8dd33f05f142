#include "app/base/XRCommonTools.h"

#include "app/base/SnapwellModel.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace app {

qint64 XRCommonTools::freeDiskSpace()
{
    return freeDiskSpace(SnapwellModel::shareModel().defaultRecordFilePath());
}

qint64 XRCommonTools::freeDiskSpace(const QString& folder)
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return -1;
        existing = parent;
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid())
        return -1;
    // The space available to this user, not the blocks kept for the superuser.
    return storage.bytesAvailable();
}

} // namespace app
