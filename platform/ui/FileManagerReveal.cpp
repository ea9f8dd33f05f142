#include "platform/ui/FileManagerReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcFileManagerReveal, "vd.ui.reveal")

namespace platform {

namespace {

// A file manager that takes longer than this to answer is taken as absent.
constexpr int kRevealReplyTimeoutMs = 5000;

} // namespace

void FileManagerReveal::revealFiles(const QStringList& paths)
{
    revealFiles(paths, QDBusConnection::sessionBus(), kService, &FileManagerReveal::openFolder);
}

void FileManagerReveal::revealFiles(const QStringList& paths, const QDBusConnection& bus, const QString& service,
                                    FolderOpener openFolder)
{
    QStringList uris;
    QStringList folders;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        uris << QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded);
        const QString folder = QFileInfo(absolute).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    if (uris.isEmpty())
        return;
    auto fallback = [folders, openFolder = std::move(openFolder)] {
        if (!openFolder)
            return;
        for (const QString& folder : folders)
            openFolder(folder);
    };
    if (!bus.isConnected()) {
        fallback();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, kObjectPath, kInterface, QStringLiteral("ShowItems"));
    // No startup notification id: the file manager raises its own window.
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kRevealReplyTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) {
                             qCInfo(lcFileManagerReveal).noquote()
                                 << "no file manager selects files here:" << finished->error().message()
                                 << "- opening the folder instead";
                             fallback();
                         }
                         finished->deleteLater();
                     });
}

void FileManagerReveal::openFolder(const QString& folder)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        qCWarning(lcFileManagerReveal).noquote() << "no program opens the folder" << folder;
}

} // namespace platform
