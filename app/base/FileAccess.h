#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Work on files the user picked, and the test whether a path lies in one of
// the user's standard folders. Stateless and thread-safe.
namespace app {

// The user's home, Documents, Music, Videos and data ("Library") folders and
// the process's temporary folder, in that order.
QStringList supportRootPaths();
// True when any of those folder paths occurs anywhere in `path`.
bool isSandboxPath(const QString& path);
// The same for a URL's path, or its whole text when it has no path.
bool isSandboxURL(const QUrl& url);

// Runs `block` at once on the caller's thread (when one is given) and answers
// true: files the user can reach need no access grant here, so the permission
// flag has no effect. The block handles its own file errors.
bool accessFilePath(const QString& path, bool persistPermission, const std::function<void()>& block);
bool accessFileURL(const QUrl& url, bool persistPermission, const std::function<void()>& block);

} // namespace app
