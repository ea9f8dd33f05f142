#pragma once

#include "app/capture/RecordingMarker.h"
#include "app/capture/RecordingRecovery.h"

#include "support/QtApp.h"

#include <QDir>
#include <QStringList>

namespace vdtest {

// The markers of recordings not yet accounted for.
inline QStringList markerFiles()
{
    return QDir(app::RecordingMarker::folder()).entryList({"*.plist"}, QDir::Files);
}

// Runs a recovery, as a start of the program does, until every marker it
// found is dealt with; the files it registered, in order.
inline QStringList recoverUnfinishedRecordings()
{
    QStringList registered;
    app::RecordingRecovery::recoverUnfinishedRecordings([&](const QString& path) { registered << path; });
    waitUntil([] { return markerFiles().isEmpty(); }, 120000);
    return registered;
}

} // namespace vdtest
