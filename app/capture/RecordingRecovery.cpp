#include "app/capture/RecordingRecovery.h"

#include "app/capture/CaptureLog.h"
#include "app/capture/RecordingFinisher.h"
#include "app/capture/RecordingMarker.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/FragmentedMovie.h"

#include <QDateTime>
#include <QFileInfo>

namespace app {

namespace {

// What a left-behind recording's files are after their conversion.
struct LeftoverFiles
{
    enum class Outcome { Regular, NothingRecorded, Unrecoverable };
    Outcome outcome = Outcome::Regular;
    QString sound; // empty when there is none, or it could not be converted
    QDateTime endedAt;
    QString reason;
};

// Blocks for the conversions; on a worker thread.
LeftoverFiles makeLeftoverRegular(const RecordingMarker::Files& files)
{
    LeftoverFiles result;
    const QFileInfo movie(files.movie);
    const QFileInfo sound(files.sound);
    const bool hasSound = !files.sound.isEmpty() && sound.exists();
    if (!movie.exists()) {
        result.outcome = hasSound ? LeftoverFiles::Outcome::Unrecoverable : LeftoverFiles::Outcome::NothingRecorded;
        result.reason = QStringLiteral("the movie is missing");
        return result;
    }
    // Read before the conversions rewrite the files.
    result.endedAt = movie.lastModified();
    if (hasSound)
        result.endedAt = std::max(result.endedAt, sound.lastModified());
    if (const auto error = platform::media::finishFragmentedMovie(files.movie)) {
        result.outcome = LeftoverFiles::Outcome::Unrecoverable;
        result.reason = error->message();
        return result;
    }
    if (hasSound) {
        if (const auto error = platform::media::finishFragmentedMovie(files.sound))
            qCWarning(lcCapture) << "the sound of an unfinished recording stays as it is:" << files.sound
                                 << error->message();
        else
            result.sound = files.sound;
    }
    return result;
}

void recoverRecordings(QList<RecordingMarker> markers, RecordingRecovery::Registration registration)
{
    if (markers.isEmpty())
        return;
    const RecordingMarker marker = markers.takeFirst();
    platform::Dispatch::global()->async([marker, markers, registration] {
        const LeftoverFiles leftover = makeLeftoverRegular(marker.files());
        platform::Dispatch::main()->async([marker, markers, registration, leftover] {
            const QString movie = marker.files().movie;
            switch (leftover.outcome) {
            case LeftoverFiles::Outcome::NothingRecorded:
                qCInfo(lcCapture) << "an unfinished recording left no files:" << movie;
                marker.remove();
                recoverRecordings(markers, registration);
                return;
            case LeftoverFiles::Outcome::Unrecoverable:
                qCWarning(lcCapture) << "an unfinished recording stays as it is:" << movie << leftover.reason;
                marker.setAside();
                recoverRecordings(markers, registration);
                return;
            case LeftoverFiles::Outcome::Regular:
                break;
            }
            // Named after the time the recording ended, not the time of this start.
            const QDateTime endedAt = leftover.endedAt;
            RecordingFinisher([endedAt] { return endedAt; })
                .finish(movie, leftover.sound, {},
                        [marker, markers, registration](const RecordingFinisher::Result& result) {
                            qCInfo(lcCapture) << "recovered an unfinished recording:" << result.path;
                            marker.remove();
                            if (registration)
                                registration(result.path);
                            recoverRecordings(markers, registration);
                        });
        });
    });
}

} // namespace

void RecordingRecovery::recoverUnfinishedRecordings(Registration registration)
{
    recoverRecordings(RecordingMarker::leftBehind(), std::move(registration));
}

} // namespace app
