#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>

#include <optional>

namespace app {

// The note a running recording leaves, so that one cut off by a crash is
// found at the next start. It is a small property list in the folder
// "Unfinished Recordings" of the program's Library folder and names the
// recording's files: the movie and, for window capture, the separate sound
// file; a sound recording names its sound file alone. The recorder writes it
// before the first byte of media and removes it once the recording has been
// handed on; a marker found at a start belongs to a recording that never
// finished (RecordingRecovery).
//
// A value type; every member is thread-safe (each works on its own file).
class RecordingMarker
{
public:
    static inline const QString kMovieKey = QStringLiteral("Movie");
    static inline const QString kSoundKey = QStringLiteral("Sound");

    struct Files
    {
        QString movie; // empty for a sound recording
        QString sound; // empty: the sound is in the movie, or there is none

        bool isSoundRecording() const { return movie.isEmpty(); }
    };

    // The folder of the markers (created on demand).
    static QString folder();
    // Where markers that could not be acted on are kept, out of the way of
    // later starts.
    static QString setAsideFolder();

    // Writes the marker of a recording into `folder()`, named after its
    // movie (a sound recording's after its sound file); nullopt with the
    // reason in `error` when it cannot be written or names no file.
    static std::optional<RecordingMarker> write(const Files& files, platform::Error* error = nullptr);
    // The markers in `folder()`, in the order of their names. A file there
    // that is not a marker's property list, or names no file, is set aside
    // with a log line.
    static QList<RecordingMarker> leftBehind();

    const Files& files() const { return m_files; }
    QString path() const { return m_path; }

    // The recording is accounted for: the marker goes.
    void remove() const;
    // The marker moves into `setAsideFolder()`, keeping its name (a marker
    // already there of that name is replaced).
    void setAside() const;

private:
    RecordingMarker(QString path, Files files);

    QString m_path;
    Files m_files;
};

} // namespace app
