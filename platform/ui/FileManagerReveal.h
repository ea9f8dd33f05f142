#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Shows files selected in the desktop's file manager. The freedesktop
// FileManager1 service (ShowItems) selects them in their folders; where no
// file manager offers it (none runs, none is on the session bus, or it
// answers with an error), each folder that holds one of the files is
// opened instead, once. Files whose folder no program opened either are
// handed to the caller's `notShown`, so that it can tell the user where
// they are some other way.
//
// Main thread only. The request is sent without waiting: a slow or absent
// file manager never blocks the caller, and the fallback and `notShown` run
// from the event loop once the bus and the folder opener have answered.
class FileManagerReveal
{
public:
    // Reports whether a program took the folder.
    using Opened = std::function<void(bool opened)>;
    using FolderOpener = std::function<void(const QString& folder, Opened opened)>;
    using NotShown = std::function<void(const QStringList& paths)>;

    static inline const QString kService = QStringLiteral("org.freedesktop.FileManager1");
    static inline const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.FileManager1");

    // On the session bus, opening folders with the desktop's default
    // handler when that is all there is.
    static void revealFiles(const QStringList& paths, NotShown notShown = {});
    // The same on `bus`, asking the file manager registered as `service`
    // and falling back to `openFolder`.
    static void revealFiles(const QStringList& paths, const QDBusConnection& bus, const QString& service,
                            FolderOpener openFolder, NotShown notShown = {});
    // The folder-opening fallback alone: the desktop's opener (xdg-open),
    // which reports whether it found a program for folders.
    static void openFolder(const QString& folder, Opened opened);
};

} // namespace platform
