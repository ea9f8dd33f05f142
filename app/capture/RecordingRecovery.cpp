#include "app/capture/RecordingRecovery.h"

#include "app/base/SnapwellModel.h"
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

// Blocks for the conversions; on a worker thread. A sound recording's file
// is what the movie is to the others; a movie's separate sound file is
// converted as well, and left out of the finish when that fails.
LeftoverFiles makeLeftoverRegular(const RecordingMarker::Files& files)
{
    LeftoverFiles result;
    const QString recorded = files.isSoundRecording() ? files.sound : files.movie;
    const QString companion = files.isSoundRecording() ? QString() : files.sound;
    const QFileInfo main(recorded);
    const QFileInfo sound(companion);
    const bool hasSound = !companion.isEmpty() && sound.exists();
    if (!main.exists()) {
        result.outcome =
            hasSound ? LeftoverFiles::Outcome::Unrecoverable : LeftoverFiles::Outcome::NothingRecorded;
        result.reason = QStringLiteral("the recorded file is missing");
        return result;
    }
    // Read before the conversions rewrite the files.
    result.endedAt = main.lastModified();
    if (hasSound)
        result.endedAt = std::max(result.endedAt, sound.lastModified());
    if (const auto error = platform::media::finishFragmentedMovie(recorded)) {
        result.outcome = LeftoverFiles::Outcome::Unrecoverable;
        result.reason = error->message();
        return result;
    }
    if (files.isSoundRecording()) {
        result.sound = recorded;
    } else if (hasSound) {
        if (const auto error = platform::media::finishFragmentedMovie(companion))
            qCWarning(lcCapture) << "the sound of an unfinished recording stays as it is:" << companion
                                 << error->message();
        else
            result.sound = companion;
    }
    return result;
}

void recoverRecordings(QList<RecordingMarker> markers, RecordingRecovery::Registration registration);

// The recording is accounted for: registered where it is now, and the next one's turn.
void recovered(const RecordingMarker& marker, const QString& path, const QList<RecordingMarker>& markers,
               const RecordingRecovery::Registration& registration)
{
    qCInfo(lcCapture) << "recovered an unfinished recording:" << path;
    marker.remove();
    if (registration)
        registration(path);
    recoverRecordings(markers, registration);
}

void recoverRecordings(QList<RecordingMarker> markers, RecordingRecovery::Registration registration)
{
    if (markers.isEmpty())
        return;
    const RecordingMarker marker = markers.takeFirst();
    platform::Dispatch::global()->async([marker, markers, registration] {
        const LeftoverFiles leftover = makeLeftoverRegular(marker.files());
        platform::Dispatch::main()->async([marker, markers, registration, leftover] {
            const RecordingMarker::Files& files = marker.files();
            const QString recorded = files.isSoundRecording() ? files.sound : files.movie;
            switch (leftover.outcome) {
            case LeftoverFiles::Outcome::NothingRecorded:
                qCInfo(lcCapture) << "an unfinished recording left no files:" << recorded;
                marker.remove();
                recoverRecordings(markers, registration);
                return;
            case LeftoverFiles::Outcome::Unrecoverable:
                qCWarning(lcCapture) << "an unfinished recording stays as it is:" << recorded
                                     << leftover.reason;
                marker.setAside();
                recoverRecordings(markers, registration);
                return;
            case LeftoverFiles::Outcome::Regular:
                break;
            }
            // Named after the time the recording ended, not the time of this start.
            const QDateTime endedAt = leftover.endedAt;
            const RecordingFinisher finisher([endedAt] { return endedAt; });
            if (files.isSoundRecording()) {
                // Kept where the home window keeps the sound recordings it finishes.
                recovered(marker,
                          finisher.finishSound(leftover.sound,
                                               SnapwellModel::shareModel().defaultRecordAudioFilePath()),
                          markers, registration);
                return;
            }
            finisher.finish(recorded, leftover.sound, {},
                            [marker, markers, registration](const RecordingFinisher::Result& result) {
                                recovered(marker, result.path, markers, registration);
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
