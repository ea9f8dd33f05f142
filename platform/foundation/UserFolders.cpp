#include "platform/foundation/UserFolders.h"

#include "platform/foundation/InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {

namespace {

QString writable(QStandardPaths::StandardLocation location)
{
    return QDir::cleanPath(QStandardPaths::writableLocation(location));
}

// Ours inside a shared XDG folder, so that nothing of ours lies loose there.
QString programFolder(QStandardPaths::StandardLocation shared)
{
    return QDir(writable(shared)).filePath(kProgramFolderName);
}

QString userTemporaryFolder()
{
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("vidlark-dedudo-%1").arg(getuid()));
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

QString userFolder(UserFolder folder)
{
    switch (folder) {
    case UserFolder::Home:
        return QDir::homePath();
    case UserFolder::Movies:
        return writable(QStandardPaths::MoviesLocation);
    case UserFolder::Music:
        return writable(QStandardPaths::MusicLocation);
    case UserFolder::Pictures:
        return writable(QStandardPaths::PicturesLocation);
    case UserFolder::Downloads:
        return writable(QStandardPaths::DownloadLocation);
    case UserFolder::Documents:
        return writable(QStandardPaths::DocumentsLocation);
    case UserFolder::Desktop:
        return writable(QStandardPaths::DesktopLocation);
    case UserFolder::Library:
        return programFolder(QStandardPaths::GenericDataLocation);
    case UserFolder::Caches:
        return programFolder(QStandardPaths::GenericCacheLocation);
    case UserFolder::Temporary:
        return InstanceFolder::instance().pathIn(userTemporaryFolder());
    case UserFolder::UserTemporary:
        return userTemporaryFolder();
    }
    return {};
}

void removeAbandonedTemporaryFolders()
{
    InstanceFolder::removeAbandonedIn(userTemporaryFolder());
}

void removeTemporaryFolder()
{
    InstanceFolder::instance().remove();
}

QString resolveUserPath(const QString& path)
{
    if (!path.startsWith(QLatin1String("~/")) && path != QLatin1String("~"))
        return path;
    static const std::pair<const char*, UserFolder> kFolders[] = {
        {"Movies", UserFolder::Movies},       {"Music", UserFolder::Music},
        {"Pictures", UserFolder::Pictures},   {"Downloads", UserFolder::Downloads},
        {"Documents", UserFolder::Documents}, {"Desktop", UserFolder::Desktop},
        {"Library", UserFolder::Library},
    };
    const QString rest = path.mid(2);
    const QString first = rest.section(QLatin1Char('/'), 0, 0);
    const QString tail = rest.section(QLatin1Char('/'), 1);
    if (first == QLatin1String("Library") && tail.section(QLatin1Char('/'), 0, 0) == QLatin1String("Caches")) {
        const QString below = tail.section(QLatin1Char('/'), 1);
        return below.isEmpty() ? userFolder(UserFolder::Caches)
                               : QDir(userFolder(UserFolder::Caches)).filePath(below);
    }
    for (const auto& [name, folder] : kFolders) {
        if (first == QLatin1String(name))
            return tail.isEmpty() ? userFolder(folder) : QDir(userFolder(folder)).filePath(tail);
    }
    return rest.isEmpty() ? QDir::homePath() : QDir(QDir::homePath()).filePath(rest);
}

} // namespace platform
