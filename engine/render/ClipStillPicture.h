#pragma once

#include "engine/model/QVSource.h"
#include "engine/render/QVFilterManager.h"

#include <optional>

namespace engine {

// The still picture of a clip at a clip time, as its player would show it
// there: a picture clip's image; a video clip's frame read from its file at
// the file time its trim, speeds and playing backwards give that clip time.
// A hidden clip shows no picture (an empty content). None for other kinds and
// for a file that gives no picture (missing, unreadable).
//
// Made from the clip on the caller's thread; read() touches only the file, so
// it may run on any thread.
struct ClipStill
{
    // What the clip alone tells, when no file has to be read.
    std::optional<QVFilterManager::Content> given;
    // A video clip's file and the time of its picture; empty otherwise.
    QString filePath;
    double fileTime = 0;

    // The still of `clip` at `clipTime` seconds from its start.
    static ClipStill of(const QVSourcePtr& clip, double clipTime);

    bool readsFile() const { return !filePath.isEmpty(); }
    // Reads the picture from the file when there is one to read.
    std::optional<QVFilterManager::Content> read() const;
};

// Reads the still picture of `clip` at `clipTime` at once.
std::optional<QVFilterManager::Content> clipStillPicture(const QVSourcePtr& clip, double clipTime);

} // namespace engine
