#include "platform/ui/FileManagerReveal.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QProcess>
#include <QUrl>

#include <memory>

Q_LOGGING_CATEGORY(lcFileManagerReveal, "vd.ui.reveal")

namespace platform {

namespace {

// A file manager that takes longer than this to answer is taken as absent.
constexpr int kRevealReplyTimeoutMs = 5000;

} // namespace

void FileManagerReveal::revealFiles(const QStringList& paths, NotShown notShown)
{
    revealFiles(paths, QDBusConnection::sessionBus(), kService, &FileManagerReveal::openFolder, std::move(notShown));
}

void FileManagerReveal::revealFiles(const QStringList& paths, const QDBusConnection& bus, const QString& service,
                                    FolderOpener openFolder, NotShown notShown)
{
    QStringList uris;
    // The files of each folder, folders in the order their first file came.
    QStringList folders;
    QMap<QString, QStringList> filesOfFolder;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        uris << QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded);
        const QString folder = QFileInfo(absolute).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
        filesOfFolder[folder] << path;
    }
    if (uris.isEmpty())
        return;
    auto fallback = [folders, filesOfFolder, openFolder = std::move(openFolder), notShown = std::move(notShown)] {
        // What the folders that no program took held, reported once every
        // folder has had its answer.
        struct Answers
        {
            qsizetype pending = 0;
            QStringList notShown;
        };
        auto answers = std::make_shared<Answers>();
        answers->pending = folders.size();
        for (const QString& folder : folders) {
            const auto answered = [answers, files = filesOfFolder.value(folder), notShown](bool opened) {
                if (!opened)
                    answers->notShown << files;
                if (--answers->pending == 0 && !answers->notShown.isEmpty() && notShown)
                    notShown(answers->notShown);
            };
            if (openFolder)
                openFolder(folder, answered);
            else
                answered(false);
        }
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

void FileManagerReveal::openFolder(const QString& folder, Opened opened)
{
    // The opener exits with a failure when no program takes folders; its
    // complaints are of no use to the user.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    const auto answer = [opener, folder, opened](bool taken) {
        if (!taken)
            qCWarning(lcFileManagerReveal).noquote() << "no program opens the folder" << folder;
        if (opened)
            opened(taken);
        opener->deleteLater();
    };
    QObject::connect(opener, &QProcess::finished, opener, [answer](int code, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer(false);
    });
    opener->start(QStringLiteral("xdg-open"), {folder});
}

} // namespace platform
