#include "app/editor/timeline/MediaInsertRun.h"

#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoClipRecord.h"
#include "app/editor/timeline/ProjectMediaCopy.h"
#include "app/editor/timeline/TrackLayerIndex.h"
#include "app/editor/timeline/TracksView.h"
#include "engine/model/ImageFromPixelBuffer.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVVideoSource.h"

#include <QFile>

#include <cmath>

namespace app {

MediaInsertRun::MediaInsertRun(TracksView& tracks) : m_tracks(tracks) {}

bool MediaInsertRun::isReadablePictureSize(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) &&
           size.width() * size.height() >= kSmallestArea;
}

QRectF MediaInsertRun::canvasFillingFrame(const QSizeF& picture, const QSizeF& canvas)
{
    const float scale = float(std::min(picture.width() / canvas.width(), picture.height() / canvas.height()));
    // Halves go to the even side, so a side never grows by a rounding.
    return QRectF(0, 0, std::nearbyint(picture.width() / scale), std::nearbyint(picture.height() / scale));
}

void MediaInsertRun::insertAudio(const QString& path, double startTime)
{
    const engine::QVProjectPtr project = m_tracks.project();
    const engine::QVAudioSourcePtr clip = engine::QVAudioSource::sourceWithFilePath(path, false);
    if (!project || !(clip->duration() >= kShortestClip)) {
        ++m_unreadable;
        return;
    }
    clip->setSourceType(engine::QVSource::AudioSource);
    clip->setSubType(engine::QVSource::MusicSubType);
    clip->setStartTime(startTime);
    m_tracks.addSource(clip);
    if (!project->annotations().contains(clip)) {
        ++m_unreadable;
        return;
    }
    m_records << UndoClipRecord::onRow(clip, clip->annotaionLayerIndex(), UndoClipRecord::kDeleteAction);
}

void MediaInsertRun::insertVideo(const QString& path)
{
    const engine::QVProjectPtr project = m_tracks.project();
    const std::shared_ptr<engine::QVVideoSource> clip = engine::QVVideoSource::sourceWithFilePath(path, false);
    const QSizeF canvas = project ? project->videoSize() : QSizeF();
    clip->setBaseFrame(clip->frameWithContainerSize(canvas.width(), canvas.height()));
    if (!project || !(clip->duration() >= kShortestClip) || !isReadablePictureSize(clip->originalSize())) {
        ++m_unreadable;
        return;
    }
    addToMainRow(clip);
}

void MediaInsertRun::insertPhoto(const QString& path, PhotoFrame frame)
{
    const engine::QVProjectPtr project = m_tracks.project();
    const QImage picture = engine::imageWithContentsOfFile(path);
    if (!project || picture.isNull() || !isReadablePictureSize(picture.size())) {
        ++m_unreadable;
        return;
    }
    const std::optional<QString> copy = ProjectMediaCopy::copyPhoto(project->projectPath(), path);
    if (!copy) {
        ++m_unreadable;
        return;
    }
    const std::shared_ptr<engine::QVImageSource> clip = engine::QVImageSource::sourceWithFilePath(*copy);
    clip->setSourceType(engine::QVSource::ImageSource);
    clip->setSubType(engine::QVSource::ClipSubType);
    if (frame == PhotoFrame::FillCanvas)
        clip->setBaseFrame(canvasFillingFrame(picture.size(), project->videoSize()));
    if (!addToMainRow(clip)) {
        // No clip shows the copy: it goes too.
        QFile::remove(*copy);
        return;
    }
    clip->setDuration(kPhotoDuration);
}

bool MediaInsertRun::addToMainRow(const engine::QVSourcePtr& clip)
{
    m_tracks.addSource(clip, TrackLayerIndex::index(0, TrackLayerIndex::Video));
    if (!m_tracks.project()->assetClips().contains(clip)) {
        ++m_unreadable;
        return false;
    }
    m_records << UndoClipRecord::clip(clip, std::nullopt, UndoClipRecord::kDeleteAction, clip->trackIndex());
    return true;
}

void MediaInsertRun::registerUndo() const
{
    if (!m_records.isEmpty())
        QVUndoManager::defaultManager().changeSourceInfoWithDictArrM(m_records);
}

} // namespace app
