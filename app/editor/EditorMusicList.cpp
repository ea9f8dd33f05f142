#include "app/editor/EditorMusicList.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorPrompts.h"
#include "app/editor/MusicImport.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/EditorPanelArea.h"
#include "app/editor/timeline/ProjectMediaCopy.h"
#include "engine/model/QVAudioSource.h"

namespace app {

EditorMusicList::EditorMusicList(QWidget* window, EditorViews& views, EditorCanvas& canvas, EditorSources& sources,
                                 EditorPanelArea& panelArea, SnapwellModel& model)
    : m_window(window), m_views(views), m_canvas(canvas), m_sources(sources), m_panelArea(panelArea), m_model(model)
{
}

void EditorMusicList::showMusicListView()
{
    if (!m_views.musicListView)
        m_views.musicListView = new MusicListView(m_model);
    MusicListView* list = m_views.musicListView;
    if (m_views.editToolView)
        list->setGeometry(m_views.editToolView->rect());
    m_panelArea.show(list);
    installHandlers(list);
    if (m_views.editPlayView)
        m_views.editPlayView->registerMusicForDraggedTypes();
}

void EditorMusicList::installHandlers(MusicListView* list)
{
    const QPointer<QWidget> window = m_window;
    list->setAddFileHandle([this, window](const QString& path) {
        if (window)
            addFile(path);
    });
    list->setImportFileHandle([this, window] {
        if (window)
            importFiles();
    });
}

void EditorMusicList::removeMusicListView()
{
    if (MusicListView* list = m_views.musicListView) {
        list->stopPlay();
        // Deleted later: the list may be in the middle of calling one of its
        // handlers.
        m_panelArea.drop(list);
        m_views.musicListView = nullptr;
    }
    if (m_views.editPlayView)
        m_views.editPlayView->cancelRegisterDraggedTypes();
}

void EditorMusicList::addFile(const QString& path)
{
    const engine::QVProjectPtr project = m_canvas.project();
    if (!project || project->projectPath().isEmpty())
        return;
    // A failed copy shows as a damaged file below.
    const QString copy = ProjectMediaCopy::copyMusic(project->projectPath(), path);
    const engine::QVAudioSourcePtr source = engine::QVAudioSource::sourceWithFilePath(copy);
    if (source->duration() < kShortestMusic) {
        EditorAlerts::shared().showSheet(m_window, EditorPrompts::damagedMusicFile(), {});
        return;
    }
    source->setSubType(engine::QVSource::MusicSubType);
    source->setStartTime(m_canvas.currentTime());
    m_sources.projectRefreshSource(source, true, false, false);
    QVUndoManager::defaultManager().addSource(source);
}

void EditorMusicList::importFiles()
{
    MusicImport(m_window, m_model).importFiles();
}

} // namespace app
