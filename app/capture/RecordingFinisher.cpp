#include "app/capture/RecordingFinisher.h"

#include "app/capture/AVCombiner.h"
#include "app/capture/CaptureLog.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/media/MediaAsset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace app {

namespace {

// Every finished recording's name starts so, followed by the time it ended.
const QString kNamePrefix = QStringLiteral("Vidlark ");

platform::Error finisherError(const QString& message)
{
    return platform::Error::make(QStringLiteral("RecordingFinisher"), -1, message);
}

// Where a file takes its final name: a folder, and the extension it keeps.
struct Destination
{
    QDir folder;
    QString suffix;
};

Destination besideItself(const QString& path)
{
    const QFileInfo info(path);
    return {info.absoluteDir(), info.suffix()};
}

QString fileName(const QString& name, const QString& suffix)
{
    return suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix;
}

// `name` when it is free in every destination, else the first of "name 1",
// "name 2", ... that is: files finished together keep one name.
QString freeName(const QString& name, const QList<Destination>& destinations)
{
    const auto isFree = [&destinations](const QString& candidate) {
        return std::none_of(destinations.begin(), destinations.end(), [&candidate](const Destination& at) {
            return QFileInfo::exists(at.folder.filePath(fileName(candidate, at.suffix)));
        });
    };
    QString candidate = name;
    for (int number = 1; !isFree(candidate); ++number)
        candidate = name + QLatin1Char(' ') + QString::number(number);
    return candidate;
}

// Where `path` is after its move to `name` in `destination`.
QString moveTo(const QString& path, const Destination& destination, const QString& name)
{
    const QString target = destination.folder.filePath(fileName(name, destination.suffix));
    if (const auto error = platform::moveFileWithoutReplacing(path, target)) {
        qCWarning(lcCapture) << "the recording" << path << "stays as it is:" << error->message();
        return path;
    }
    return target;
}

// The movie, and the sound when there is a file, under one free final name.
RecordingFinisher::Result nameTogether(const QString& moviePath, const QString& soundPath,
                                       const QString& name)
{
    QList<Destination> destinations{besideItself(moviePath)};
    const bool hasSound = !soundPath.isEmpty() && QFileInfo::exists(soundPath);
    if (hasSound)
        destinations.append(besideItself(soundPath));
    const QString free = freeName(name, destinations);
    RecordingFinisher::Result result;
    result.path = moveTo(moviePath, destinations.first(), free);
    if (hasSound)
        result.soundPath = moveTo(soundPath, destinations.last(), free);
    return result;
}

bool carriesSound(const QString& path)
{
    const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(path);
    return asset && !asset->tracksWithMediaType(platform::media::MediaType::Audio).isEmpty();
}

} // namespace

RecordingFinisher::RecordingFinisher(Clock clock) : m_clock(std::move(clock)) {}

QString RecordingFinisher::finalName(const QDateTime& time)
{
    return kNamePrefix + time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

void RecordingFinisher::finish(const QString& moviePath, const QString& soundPath, Progress progress,
                               Complention complention) const
{
    if (moviePath.isEmpty() || !QFileInfo::exists(moviePath)) {
        complention({{}, {}, finisherError(QStringLiteral("No movie was recorded"))});
        return;
    }
    if (soundPath.isEmpty() || !QFileInfo::exists(soundPath)) {
        complention(nameTogether(moviePath, {}, finalName(m_clock())));
        return;
    }
    AVCombiner::combinerWithVideoPath(
        moviePath, soundPath, true, AVCombiner::kPresetPassthrough, std::move(progress),
        [clock = m_clock, moviePath, soundPath,
         complention](const QString& joined, const std::optional<platform::Error>& joinError) {
            const QString name = finalName(clock());
            std::optional<platform::Error> error = joinError;
            // The join leaves out a sound it cannot read; a movie without it
            // must not take the place of the sound file.
            if (!error && !carriesSound(joined))
                error = finisherError(QStringLiteral("The sound file could not be read"));
            if (error) {
                qCWarning(lcCapture) << "the sound of" << moviePath
                                     << "stays in a file of its own:" << error->message();
                QFile::remove(joined);
                Result kept = nameTogether(moviePath, soundPath, name);
                kept.error = error;
                complention(kept);
                return;
            }
            const Result finished = nameTogether(joined, {}, name);
            QFile::remove(moviePath);
            QFile::remove(soundPath);
            complention(finished);
        });
}

RecordingFinisher::Result RecordingFinisher::nameSideBySide(const QString& moviePath,
                                                            const QString& soundPath) const
{
    return nameTogether(moviePath, soundPath, finalName(m_clock()));
}

QString RecordingFinisher::finishSound(const QString& soundPath, const QString& folder) const
{
    const Destination destination{QDir(folder), QFileInfo(soundPath).suffix()};
    const QString name = kNamePrefix + m_clock().toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    return moveTo(soundPath, destination, freeName(name, {destination}));
}

} // namespace app
