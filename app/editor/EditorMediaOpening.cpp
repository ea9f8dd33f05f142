#include "app/editor/EditorMediaOpening.h"

#include "app/editor/EditorNotices.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVProjectManager.h"

#include <QFileInfo>

#include <cmath>

namespace app {

bool EditorMediaOpening::acceptsVideo(engine::QVVideoSource& source)
{
    if (!source.playerItem())
        return false;
    const QSizeF size = source.originalSize();
    if (std::isnan(size.width()) || std::isnan(size.height()) || size.width() * size.height() < 1)
        return false;
    return source.duration() >= kShortestVideo;
}

engine::QVProjectPtr EditorMediaOpening::createCurrentProject(const QString& name)
{
    engine::QVProjectManager& manager = engine::QVProjectManager::defaultManager();
    engine::QVProjectPtr project = manager.createProjectWithName(name);
    if (project)
        manager.setCurrentProject(project);
    return project;
}

bool EditorMediaOpening::openVideo(Target& editor, const QString& path)
{
    const auto source = engine::QVVideoSource::sourceWithFilePath(path, false);
    if (!acceptsVideo(*source))
        return false;
    engine::QVProjectPtr project = editor.project();
    if (!project) {
        project = createCurrentProject(QFileInfo(path).fileName());
        if (!project)
            return false;
        EditorNotices::postProjectUpdate();
    }
    const QSizeF size = source->originalSize();
    source->setBaseFrame(source->frameWithContainerSize(size.width(), size.height()));
    project->addSource(source, source->startTime(), source->trackIndex(),
                       engine::QVProject::QVSourceHandleTypeNone);
    project->setVideoSize(size.width(), size.height());
    editor.setProject(project);
    project->save();
    return true;
}

void EditorMediaOpening::openAudio(Target& editor, const QString& path)
{
    engine::QVProjectPtr project = editor.project();
    if (!project) {
        const QString videoPath = projectVideoPath(project);
        project = createCurrentProject(QFileInfo(videoPath.isEmpty() ? path : videoPath).fileName());
        if (!project)
            return;
        EditorNotices::postProjectUpdate();
    }
    const auto music = engine::QVAudioSource::sourceWithFilePath(path, false);
    music->setSubType(engine::QVSource::MusicSubType);
    if (projectVideoPath(project).size() > 3)
        music->setDuration(project->duration());
    project->addSource(music, music->startTime(), music->trackIndex(), engine::QVProject::QVSourceHandleTypeNone);
    if (project != editor.project())
        editor.setProject(project);
}

QString EditorMediaOpening::projectVideoPath(const engine::QVProjectPtr& project)
{
    if (!project || project->assetClips().isEmpty() || !project->assetClips().first())
        return QString();
    return project->assetClips().first()->filePath();
}

} // namespace app
