#include "app/editor/EditorMediaOpening.h"

#include "app/editor/EditorNotices.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVProjectManager.h"

#include <QFileInfo>

namespace app {

bool EditorMediaOpening::acceptsVideo(engine::QVVideoSource& source)
{
    // An unknown size reads as (-1, -1), whose area is 1: each side must be
    // there, not only the product.
    const auto hasPicture = [](const QSizeF& size) {
        return size.width() > 0 && size.height() > 0 && size.width() * size.height() >= 1;
    };
    // The size the file's probe found comes first: a player item gives a
    // stand-in size to a file without pictures.
    if (!hasPicture(source.originalSize()))
        return false;
    if (!source.playerItem() || !hasPicture(source.originalSize()))
        return false;
    // Lengths come from the media in single precision: 0.01 s is read as
    // just under it and must still pass.
    return float(source.duration()) >= float(kShortestVideo);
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
