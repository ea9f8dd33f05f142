#pragma once

#include <QString>

namespace app {

class MainMenu;

// The program's ways into the editor that the modules below it cannot
// reach: the player windows' and the recordings list's hand-offs, the main
// menu's items the editor enables, the trimming tutorial the editor offers,
// the recordings list and progress panel its exports use, and opening a
// movie as a new project.
//
// Main thread only.
class EditorEntries
{
public:
    EditorEntries() = delete;

    // Fills the editor's and the players' hand-offs; the menu must outlive
    // the editors.
    static void install(MainMenu& menu);
    // A new editor on the movie, with the sound track as music when one is
    // given, shown when the movie opened; false when it was refused.
    static bool openMovie(const QString& videoPath, const QString& audioPath = {});
    // Once the current editor has given way, the movie in a new editor; the
    // list waits a moment so its own click has ended.
    static void openMovieWhenEditorIsFree(const QString& videoPath);
    static constexpr double kOpenDelay = 0.01;
};

} // namespace app
