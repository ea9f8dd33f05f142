#pragma once

#include "DefaultExportFolder.h"
#include "EditorFixture.h"

#include "app/editor/EditWindow.h"
#include "app/editor/EditorHandOffs.h"
#include "app/editor/ExportProgressWindow.h"
#include "app/editor/ScreenExportManager.h"
#include "app/ui/WindowPresentation.h"

#include "support/Eventually.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace vdtest {

// The editor's own export of its project as the Export dialog's MP4 choice
// starts it, into `folder` as `name`, waited for: the exported file, or an
// empty path when an alert came instead or no end came within a minute (the
// progress sheet is then taken down, so that the case ends cleanly).
inline QString exportedMp4(app::EditWindow& editor, const QString& folder, const QString& name,
                           const RecordingAlerts& alerts)
{
    if (!QDir().mkpath(folder))
        return {};
    const DefaultExportFolder defaultFolder(folder);
    QStringList listed;
    app::EditorHandOffs::shared().addFileWithPath = [&](const QString& path) { listed << path; };
    editor.exportFlow().setFileRevealer([](const QStringList&, const platform::FileManagerReveal::NotShown&) {});
    const qsizetype alertsBefore = alerts.shown.size();
    editor.exportVideoWithParams(
        app::ScreenExportManager::paramsWithFormat(app::ScreenExportManager::manager().exportParams(),
                                                   QStringLiteral("MP4")),
        {}, name);
    waitUntil([&] { return !listed.isEmpty() || alerts.shown.size() > alertsBefore; }, 60000);
    app::EditorHandOffs::shared().addFileWithPath = nullptr;
    if (listed.size() == 1)
        return listed.first();
    app::ExportProgressWindow* sheet = app::ExportProgressWindow::window();
    app::WindowPresentation::endSheet(&editor, sheet);
    sheet->hide();
    return {};
}

} // namespace vdtest
