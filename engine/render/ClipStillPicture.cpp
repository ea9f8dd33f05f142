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

} // namespace

std::optional<QVFilterManager::Content> clipStillPicture(const QVSourcePtr& clip, double clipTime)
{
    if (!clip)
        return std::nullopt;
    if (clip->hidden())
        return QVFilterManager::Content();
    if (clip->sourceType() == QVSource::ImageSource) {
        const QImage image = static_cast<QVImageSource&>(*clip).image();
        return image.isNull() ? std::nullopt : std::optional<QVFilterManager::Content>(image);
    }
    if (clip->sourceType() != QVSource::VideoSource)
        return std::nullopt;
    const std::unique_ptr<QVThumbnailGeneral> reader = QVThumbnailGeneral::initWithFilePath(clip->filePath());
    if (!reader || !reader->canFetch()) {
        qCWarning(lcRender) << "No still picture of a clip whose file cannot be read:" << clip->filePath();
        return std::nullopt;
    }
    reader->setSize(reader->videoSize());
    const QImage picture = reader->fetchThumbnailImageAtTime(clipStillFileTime(*clip, clipTime));
    if (picture.isNull())
        return std::nullopt;
    // The reader rounds its width up; the clip's picture has the video's
    // proportions.
    const QSize videoSize = reader->videoSize().toSize();
    if (picture.size() != videoSize && !videoSize.isEmpty())
        return picture.scaled(videoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace engine
