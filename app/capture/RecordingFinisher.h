#pragma once

#include "platform/foundation/Error.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace app {

// Turns what a recorder wrote into the recording the user keeps: joins a
// separately recorded sound to its movie, checks that the joined movie holds
// the sound, gives the result its final name and removes the recorded files
// it replaces. Every recorder and the recovery of cut-off recordings finish
// this way, so a recording is named and kept by the same rules wherever it
// comes from.
//
// Final name: "Vidlark " and the time the clock gives at finishing, as
// "yyyy-MM-dd_HHmmss" in local time, with the file's own extension, in the
// folder the file was recorded into. When that name is taken, the first free
// one of "... 1", "... 2" and so on; an existing file is never replaced. A
// file that cannot be moved keeps the name it has.
//
// Nothing recorded is lost: the recorded files go only once the joined movie
// holds picture and sound. When the join fails, or its result lacks the
// sound, the joined file goes, the movie and the sound take one final name
// side by side (each with its own extension) and the error says why.
//
// A value that holds only its clock. Use it on the main thread; progress and
// completions come on the main thread, also after the finisher has gone.
class RecordingFinisher
{
public:
    // The time a recording is finished at.
    using Clock = std::function<QDateTime()>;
    // The join's share done, 0 to 1.
    using Progress = std::function<void(float fraction)>;

    // What became of a recording.
    struct Result
    {
        // The finished recording; empty when there was no movie to finish.
        QString path;
        // The sound, where it stays in a file of its own beside the movie;
        // empty when it was joined or there was none.
        QString soundPath;
        // Why the sound was not joined, or why there was nothing to finish.
        std::optional<platform::Error> error;
    };
    using Complention = std::function<void(const Result& result)>;

    explicit RecordingFinisher(Clock clock);

    // "Vidlark 2021-03-04_091502" for a recording finished then.
    static QString finalName(const QDateTime& time);

    // Finishes the movie at `moviePath`, joined with the sound at `soundPath`
    // when a file is there. Progress reports while the join runs, first as it
    // starts. Without a sound to join, the completion runs before finish()
    // returns; so it does when there is no movie, and then every file is left
    // as it is.
    void finish(const QString& moviePath, const QString& soundPath, Progress progress,
                Complention complention) const;

    // The movie and its sound (`soundPath` may be empty) take one final name
    // side by side, for a recorder whose sound stays a file of its own.
    Result nameSideBySide(const QString& moviePath, const QString& soundPath) const;

    // An audio recording moved into `folder` as "Vidlark " and the time as
    // "yyyyMMddHHmmss" with its own extension (the next free name when that
    // is taken), also onto another file system. Answers where the recording
    // is: its recorded path when it cannot be moved.
    QString finishSound(const QString& soundPath, const QString& folder) const;

private:
    Clock m_clock;
};

} // namespace app
