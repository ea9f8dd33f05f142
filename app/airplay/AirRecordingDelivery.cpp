#include "app/airplay/AirRecordingDelivery.h"

#include "app/capture/AVCombiner.h"

#include <QFile>
#include <QFileInfo>

namespace app {

namespace {

QString existing(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

std::optional<platform::Error> firstError(std::initializer_list<std::optional<platform::Error>> errors)
{
    for (const auto& error : errors) {
        if (error)
            return error;
    }
    return std::nullopt;
}

} // namespace

void AirRecordingDelivery::deliver(const Recorded& recorded, Complention complention)
{
    const QString video = existing(recorded.videoPath);
    const QString sound = existing(recorded.mergedPath);
    if (video.isEmpty() || sound.isEmpty()) {
        if (!sound.isEmpty())
            AirSoundSegments::removeFiles(recorded.segments);
        if (complention)
            complention({video, sound, firstError({recorded.mergeError, recorded.videoError})});
        return;
    }
    AVCombiner::combinerWithVideoPath(
        video, sound, true, AVCombiner::kPresetPassthrough, {},
        [recorded, video, sound, complention](const QString& output,
                                              const std::optional<platform::Error>& error) {
            AirSoundSegments::removeFiles(recorded.segments);
            AirRecordingResult result;
            if (!error && !output.isEmpty()) {
                QFile::remove(video);
                QFile::remove(sound);
                result = {output, QString(), recorded.videoError};
            } else {
                if (!output.isEmpty())
                    QFile::remove(output);
                result = {video, sound, firstError({error, recorded.videoError})};
            }
            if (complention)
                complention(result);
        });
}

AirRecordingResult AirRecordingDelivery::declined(const Recorded& recorded)
{
    return {QString(), QString(), recorded.mergeError};
}

} // namespace app
