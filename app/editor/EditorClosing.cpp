#include "app/editor/EditorClosing.h"

#include "app/editor/DiscardedProjectFolder.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/EditorPrompts.h"
#include "app/editor/EditorSession.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"

#include <QPointer>
#include <QWidget>

namespace app {

EditorClosing::EditorClosing(EditorAlerts& alerts) : m_alerts(alerts) {}

bool EditorClosing::windowShouldClose(EditorSession& editor)
{
    if (editor.hasUnsavedWork()) {
        showAlertWindow(editor);
        return false;
    }
    discard(editor);
    return true;
}

void EditorClosing::discard(EditorSession& editor)
{
    discardProject(editor, FolderDeletion::OnCloseQueue);
    editor.releaseWindow();
}

void EditorClosing::discardProject(EditorSession& editor, FolderDeletion deletion)
{
    // Read before the tear-down lets the project go.
    const QString path = editor.projectPath();
    const bool deleteFolder = editor.discardDeletesProject();
    const bool changed = editor.hasUnsavedWork();
    editor.closeProject();
    if (deleteFolder && !path.isEmpty()) {
        if (deletion == FolderDeletion::Now)
            DiscardedProjectFolder::deleteNow(path);
        else
            DiscardedProjectFolder::deleteOnCloseQueue(path);
    } else if (changed) {
        editor.discardChanges();
    }
}

void EditorClosing::showAlertWindow(EditorSession& editor)
{
    const QPointer<QWidget> guard(editor.sheetWindow());
    EditorSession* session = &editor;
    EditorAlerts* alerts = &m_alerts;
    m_alerts.showSheet(editor.sheetWindow(), EditorPrompts::saveAndExitPrompt(editor.discardDeletesProject()),
                       [alerts, guard, session](qint64 code) {
                           if (!guard)
                               return;
                           EditorClosing closing(*alerts);
                           if (code == SaveAnswer) {
                               closing.saveThenTip(*session, [session] {
                                   session->saveAndClose();
                                   session->releaseWindow();
                               });
                           } else if (code == DiscardAnswer) {
                               closing.discard(*session);
                           }
                       });
}

void EditorClosing::saveThenTip(EditorSession& editor, std::function<void()> then)
{
    editor.saveProject();
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(EditorNotices::kHiddenSaveEditAlertWindowKey)) {
        then();
        return;
    }
    const QPointer<QWidget> guard(editor.sheetWindow());
    EditorAlerts* alerts = &m_alerts;
    platform::Dispatch::after(kTipDelay, [alerts, guard, then] {
        if (!guard)
            return;
        alerts->showSheet(guard, EditorPrompts::savedFileTip(), [guard, then](qint64 code) {
            if (code == SaveAnswer) {
                platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
                defaults.setBool(true, EditorNotices::kHiddenSaveEditAlertWindowKey);
                defaults.synchronize();
            }
            if (guard)
                then();
        });
    });
}

void EditorClosing::saveWithNote(EditorSession& editor)
{
    editor.saveProject();
    m_alerts.showSheet(editor.sheetWindow(), EditorPrompts::savedFileNote(), {});
}

} // namespace app
