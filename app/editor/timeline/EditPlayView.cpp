#include "app/editor/timeline/EditPlayView.h"

#include "engine/model/QVAudioSource.h"
#include "engine/model/QVVideoSource.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

namespace app {

EditPlayView::EditPlayView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

engine::QVSourcePtr EditPlayView::sourceForDroppedFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    if (engine::QVVideoSource::supportedFileTypes().contains(extension, Qt::CaseInsensitive))
        return engine::QVVideoSource::sourceWithFilePath(path, false);
    if (engine::QVAudioSource::supportedFileTypes().contains(extension, Qt::CaseInsensitive)) {
        auto music = engine::QVAudioSource::sourceWithFilePath(path, false);
        music->setSubType(engine::QVSource::MusicSubType);
        return music;
    }
    return nullptr;
}

void EditPlayView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void EditPlayView::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        const engine::QVSourcePtr source = sourceForDroppedFile(url.toLocalFile());
        if (source && m_addFilesHandle)
            m_addFilesHandle(source);
    }
    event->acceptProposedAction();
}

} // namespace app
