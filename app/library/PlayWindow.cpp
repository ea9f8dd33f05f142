#include "app/library/PlayWindow.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace app {

Q_LOGGING_CATEGORY(lcLibrary, "vd.library")

namespace {

QStringList readList()
{
    QStringList paths;
    for (const QVariant& entry : platform::PropertyList::read(PlayWindow::cacheFilePath()).toList()) {
        if (entry.typeId() == QMetaType::QString)
            paths << entry.toString();
    }
    return paths;
}

void writeList(const QStringList& paths)
{
    QDir().mkpath(QFileInfo(PlayWindow::cacheFilePath()).path());
    platform::Error error;
    if (!platform::PropertyList::write(paths, PlayWindow::cacheFilePath(),
                                       platform::PropertyList::Format::Xml, &error))
        qCWarning(lcLibrary).noquote() << "cannot write the recent files:" << error.message();
}

} // namespace

QString PlayWindow::cacheFilePath()
{
    return QDir(platform::userFolder(platform::UserFolder::Library)).filePath(kCacheFileName);
}

QStringList PlayWindow::cacheFiles()
{
    const QStringList stored = readList();
    QStringList existing;
    for (const QString& path : stored) {
        if (QFileInfo::exists(path))
            existing << path;
    }
    if (existing.size() != stored.size())
        writeList(existing);
    return existing;
}

void PlayWindow::saveCacheFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    QStringList paths = readList();
    paths.removeAll(path);
    paths.prepend(path);
    writeList(paths);
}

void PlayWindow::removeOpenRecentedList()
{
    writeList({});
}

} // namespace app
