#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace app {

class PlayerWindowBase;

// Which player takes a file, by what the platform's player reads of it.
enum class PlayerKind {
    // The platform's player (PlayWindow): a length above 0 and a picture.
    Platform,
    // The engine's player (PlayWindow_Pro): the platform's player refuses
    // the file or reads no length.
    Engine,
    // The platform's player for a file that has a length but no picture and
    // is not named as a video: sound is played, and the player shows that
    // there is nothing to see.
    Sound,
    // Nothing: a file named as a video (by the catalogue's extensions) with
    // no usable picture, which would play as an empty window.
    None,
};

// The extensions of every file the players take by name: the catalogue's
// videos and sounds.
QStringList playableFileExtensions();

// The kind for the file at `path`. Probes the file; main thread.
PlayerKind playerKindForFile(const QString& path);

// A new player window of the fitting kind for the file, loaded but not yet
// shown by the caller; null when no player takes it or the file turned out
// damaged (its alert is then on its way).
PlayerWindowBase* playerWindowWithFile(const QString& path);
// The same for a kind already probed.
PlayerWindowBase* playerWindowWithFile(const QString& path, PlayerKind kind);

// Gives the window its completion, shows it in front and starts playing it
// a second later (a damaged file's window stays hidden).
void presentPlayer(PlayerWindowBase* window, std::function<void()> complention = [] {});

// What every opener does with a file: picks the player, presents it,
// records the file as recently played and has the menus rebuilt. Null when
// nothing was opened.
PlayerWindowBase* openPlayerForFile(const QString& path, std::function<void()> complention = [] {});

} // namespace app
