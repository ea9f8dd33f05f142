#include "engine/render/ClipStillPicture.h"

#include "engine/decode/QVThumbnailGeneral.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SpeedCurve.h"
#include "engine/render/RenderLog.h"

namespace engine {

namespace {

// The file time a video clip's player shows at a clip time.
double clipStillFileTime(const QVSource& clip, double clipTime)
{
    const auto& video = static_cast<const QVVideoSource&>(clip);
    if (video.isRewind())
        return clip.trimLocation() + clip.duration() * clip.parameter()->speed() - clipTime;
    return clip.trimLocation() +
           SpeedCurve::videoTimeForPlayTime(clip.parameter()->keyFramesParameter()->speedArray(), clipTime);
}

// A video clip's frame at `fileTime`, read from its file.
std::optional<QVFilterManager::Content> readVideoStill(const QString& filePath, double fileTime)
{
    const std::unique_ptr<QVThumbnailGeneral> reader = QVThumbnailGeneral::initWithFilePath(filePath);
    if (!reader || !reader->canFetch()) {
        qCWarning(lcRender) << "No still picture of a clip whose file cannot be read:" << filePath;
        return std::nullopt;
    }
    reader->setSize(reader->videoSize());
    const QImage picture = reader->fetchThumbnailImageAtTime(fileTime);
    if (picture.isNull())
        return std::nullopt;
    // The reader rounds its width up; the clip's picture has the video's
    // proportions.
    const QSize videoSize = reader->videoSize().toSize();
    if (picture.size() != videoSize && !videoSize.isEmpty())
        return picture.scaled(videoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace

ClipStill ClipStill::of(const QVSourcePtr& clip, double clipTime)
{
    using Content = QVFilterManager::Content;
    ClipStill still;
    if (!clip)
        return still;
    if (clip->hidden()) {
        still.given = Content();
    } else if (clip->sourceType() == QVSource::ImageSource) {
        const QImage image = static_cast<QVImageSource&>(*clip).image();
        if (!image.isNull())
            still.given = Content(image);
    } else if (clip->sourceType() == QVSource::VideoSource) {
        still.filePath = clip->filePath();
        still.fileTime = clipStillFileTime(*clip, clipTime);
    }
    return still;
}

std::optional<QVFilterManager::Content> ClipStill::read() const
{
    return readsFile() ? readVideoStill(filePath, fileTime) : given;
}

std::optional<QVFilterManager::Content> clipStillPicture(const QVSourcePtr& clip, double clipTime)
{
    return ClipStill::of(clip, clipTime).read();
}

} // namespace engine
