#include "app/editor/EditorGiveWay.h"

#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorClosing.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/EditorPrompts.h"
#include "app/editor/EditorSession.h"
#include "platform/foundation/Dispatch.h"

#include <QPointer>
#include <QWidget>

namespace app {

EditorGiveWay::EditorGiveWay(EditorAlerts& alerts) : m_alerts(alerts) {}

void EditorGiveWay::finishedCurrentEditForProject(EditorSession* current, const QString& projectPath, Block block)
{
    if (current && current->isShownOrMiniaturized()) {
        if (current->projectPath() == projectPath)
            block(false);
        else
            finishedCurrentEditWithBlock(current, std::move(block));
        return;
    }
    block(true);
}

void EditorGiveWay::finishedCurrentEditWithBlock(EditorSession* current, Block block)
{
    if (!current) {
        block(true);
        return;
    }
    // Nothing to lose: it goes as its close button would take it.
    if (!current->hasUnsavedWork()) {
        EditorClosing::discardProject(*current, EditorClosing::FolderDeletion::Now);
        block(true);
        return;
    }
    current->bringForward();
    const QPointer<QWidget> guard(current->sheetWindow());
    EditorAlerts* alerts = &m_alerts;
    m_alerts.showSheet(
        current->sheetWindow(), EditorPrompts::saveAndExitPrompt(current->discardDeletesProject()),
        [alerts, guard, current, block](qint64 code) {
            if (!guard)
                return;
            if (code == EditorClosing::DiscardAnswer) {
                EditorClosing::discardProject(*current, EditorClosing::FolderDeletion::Now);
                block(true);
            } else if (code == EditorClosing::SaveAnswer) {
                EditorClosing(*alerts).saveThenTip(*current, [current, block] {
                    current->removeFromWindowMenu();
                    current->saveAndClose();
                    platform::Dispatch::after(kClosedNoticeDelay, [] { EditorNotices::postEditWindowStatus(); });
                    platform::Dispatch::after(kClosedNoticeDelay, [block] { block(true); });
                });
            }
        });
}

} // namespace app
