#include "app/editor/DiscardedProjectFolder.h"

#include "app/editor/EditorNotices.h"
#include "engine/model/QVProjectManager.h"
#include "platform/foundation/Dispatch.h"

namespace app {

void DiscardedProjectFolder::deleteNow(const QString& path)
{
    engine::QVProjectManager::defaultManager().deleteProjectWithPath(path);
    EditorNotices::postProjectUpdate();
}

void DiscardedProjectFolder::deleteOnCloseQueue(const QString& path)
{
    // The manager is a main-thread object: it is asked here whether the
    // folder is a project of its own, and only files are touched on the
    // queue.
    const bool isProject = engine::QVProjectManager::defaultManager().projectPaths().contains(path);
    platform::Dispatch::createSerial(QStringLiteral("closeWindow.queue"))->async([path, isProject] {
        if (isProject)
            engine::QVProjectManager::removeItemAtPath(path);
        EditorNotices::postProjectUpdate();
    });
}

} // namespace app
