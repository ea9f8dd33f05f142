#include "app/capture/RecordingMarker.h"

#include "app/capture/CaptureLog.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

namespace {

const QString kMarkerExtention = QStringLiteral("plist");

QString madeFolder(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

void setAsideMarkerFile(const QString& path)
{
    const QString target = QDir(RecordingMarker::setAsideFolder()).filePath(QFileInfo(path).fileName());
    if (const auto error = platform::replaceFile(path, target))
        qCWarning(lcCapture) << "the recording marker" << path
                             << "could not be set aside:" << error->message();
}

} // namespace

RecordingMarker::RecordingMarker(QString path, Files files)
    : m_path(std::move(path)), m_files(std::move(files))
{}

QString RecordingMarker::folder()
{
    return madeFolder(platform::userFolder(platform::UserFolder::Library) +
                      QStringLiteral("/Unfinished Recordings"));
}

QString RecordingMarker::setAsideFolder()
{
    return madeFolder(folder() + QStringLiteral("/Not Recovered"));
}

std::optional<RecordingMarker> RecordingMarker::write(const Files& files, platform::Error* error)
{
    const QString& named = files.isSoundRecording() ? files.sound : files.movie;
    if (named.isEmpty()) {
        platform::setError(error, platform::Error::make(QStringLiteral("RecordingMarker"), -1,
                                                        QStringLiteral("The recording has no file")));
        return std::nullopt;
    }
    const QString path =
        QDir(folder()).filePath(QFileInfo(named).completeBaseName() + QLatin1Char('.') + kMarkerExtention);
    // Absolute, as the next start may run in another folder.
    Files absolute;
    QVariantMap contents;
    const auto note = [&contents](const QString& key, const QString& file, QString& noted) {
        if (file.isEmpty())
            return;
        noted = QFileInfo(file).absoluteFilePath();
        contents.insert(key, noted);
    };
    note(kMovieKey, files.movie, absolute.movie);
    note(kSoundKey, files.sound, absolute.sound);
    if (!platform::PropertyList::write(contents, path, platform::PropertyList::Format::Xml, error))
        return std::nullopt;
    return RecordingMarker(path, absolute);
}

QList<RecordingMarker> RecordingMarker::leftBehind()
{
    QList<RecordingMarker> markers;
    const QDir markerFolder(folder());
    // A recording into a hidden stand-in file leaves a hidden marker.
    for (const QString& name : markerFolder.entryList({QStringLiteral("*.") + kMarkerExtention},
                                                      QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString path = markerFolder.filePath(name);
        platform::Error error;
        const QVariantMap contents = platform::PropertyList::read(path, &error).toMap();
        const Files files{contents.value(kMovieKey).toString(), contents.value(kSoundKey).toString()};
        if (files.movie.isEmpty() && files.sound.isEmpty()) {
            qCWarning(lcCapture) << "not a recording marker, set aside:" << path << error.message();
            setAsideMarkerFile(path);
            continue;
        }
        markers.append(RecordingMarker(path, files));
    }
    return markers;
}

void RecordingMarker::remove() const
{
    if (!QFile::remove(m_path) && QFileInfo::exists(m_path))
        qCWarning(lcCapture) << "the recording marker" << m_path << "could not be removed";
}

void RecordingMarker::setAside() const
{
    setAsideMarkerFile(m_path);
}

} // namespace app
