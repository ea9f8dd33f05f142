#include "app/editor/timeline/EditPlayView.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/timeline/ProjectMediaCopy.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVProjectManager.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>

namespace app {

EditPlayView::EditPlayView(QWidget* parent) : QWidget(parent) {}

std::int32_t EditPlayView::sourceTypeWithFilePath(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // The database's fallback for an unknown extension names no type.
    if (!type.isValid() || type.isDefault())
        return engine::QVSource::PlainSource;
    const QString name = type.name();
    if (name.contains(QLatin1String("video")))
        return engine::QVSource::VideoSource;
    if (name.contains(QLatin1String("audio")))
        return engine::QVSource::AudioSource;
    if (name.contains(QLatin1String("image")))
        return engine::QVSource::ImageSource;
    return engine::QVSource::PlainSource;
}

QStringList EditPlayView::acceptedFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data->hasUrls())
        return paths;
    const QStringList extensions = SnapwellModel::supportAudioExtensions();
    for (const QUrl& url : data->urls()) {
        // Exactly as written: "MP3" is not "mp3".
        if (url.isLocalFile() && extensions.contains(QFileInfo(url.toLocalFile()).suffix()))
            paths << url.toLocalFile();
    }
    return paths;
}

void EditPlayView::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void EditPlayView::dropEvent(QDropEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const engine::QVProjectPtr project = engine::QVProjectManager::defaultManager().currentProject();
    if (!project)
        return;
    for (const QString& path : acceptedFiles(event->mimeData())) {
        const QString copy = ProjectMediaCopy::copyMusic(project->projectPath(), path);
        const engine::QVAudioSourcePtr music = engine::QVAudioSource::sourceWithFilePath(copy, false);
        music->setSourceType(sourceTypeWithFilePath(copy));
        music->setSubType(engine::QVSource::MusicSubType);
        if (m_addFilesHandle)
            m_addFilesHandle(music);
    }
}

void EditPlayView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace app
