#include "app/base/FileAccess.h"

#include "platform/foundation/UserFolders.h"

#include <QDir>

namespace app {

using platform::UserFolder;
using platform::userFolder;

QStringList supportRootPaths()
{
    return {
        userFolder(UserFolder::Home),   userFolder(UserFolder::Documents), userFolder(UserFolder::Music),
        userFolder(UserFolder::Movies), userFolder(UserFolder::Library),   QDir::cleanPath(QDir::tempPath()),
    };
}

bool isSandboxPath(const QString& path)
{
    for (const QString& root : supportRootPaths()) {
        if (!root.isEmpty() && path.contains(root))
            return true;
    }
    return false;
}

bool isSandboxURL(const QUrl& url)
{
    const QString path = url.path();
    return isSandboxPath(path.isEmpty() ? url.toString() : path);
}

bool accessFilePath(const QString& path, bool persistPermission, const std::function<void()>& block)
{
    Q_UNUSED(path);
    Q_UNUSED(persistPermission);
    if (block)
        block();
    return true;
}

bool accessFileURL(const QUrl& url, bool persistPermission, const std::function<void()>& block)
{
    return accessFilePath(url.path(), persistPermission, block);
}

} // namespace app
