#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The program's versions: this build's, and every release that has run on
// this account (user store "XRVersionsKey", newest first; a version joins the
// list the first time it runs). The rating prompt reads the history.
//
// Thread-safe (the user store is).
class VersionInfo
{
public:
    static inline const QString kVersionsKey = QStringLiteral("XRVersionsKey");

    // Records the current version in the history, once per process.
    static void load();
    // Puts `version` at the head of the history unless it is empty or already
    // listed, and stores the list when it changed.
    static void recordVersion(const QString& version);

    static QString buildVersion();   // the build number
    static QString currentVersion(); // the short version, "1.0.0"
    // The stored history; empty before the first launch.
    static QStringList versions();
};

} // namespace app
