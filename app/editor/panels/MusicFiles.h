#pragma once

#include <QString>
#include <QStringList>

namespace app {

// Which files of the Music folder the music list offers, and in what order.
// Stateless; every member may be called from any thread.
class MusicFiles
{
public:
    MusicFiles() = delete;

    // Whether the file's extension is one of the supported audio extensions,
    // as they are written there: "SONG.MP3" is not offered.
    static bool isValidMusicFile(const QString& path);
    // The paths newest first by creation date, each date read once. Files
    // of one date keep their order, and files whose date cannot be read
    // come last, so the order is the same on every scan of an unchanged
    // folder.
    static QStringList newestFirst(const QStringList& paths);
};

} // namespace app
