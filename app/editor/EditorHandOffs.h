#pragma once

#include <QUrl>

#include <functional>

namespace app {

// What the editor asks of the program around it that it cannot reach
// itself (the main menu and the tutorial window belong to modules that link
// this one). The program fills these at launch; until then, and in tests
// that leave them empty, the requests do nothing.
//
// Main thread only.
struct EditorHandOffs
{
    // The main menu's items the editor enables while it is up.
    enum class MenuItem { Save, FileList, Export };
    // Starts a tutorial shown by showTutorial; may be empty.
    using TutorialStart = std::function<void()>;

    std::function<void(MenuItem item, bool enabled)> setMenuItemEnabled;
    // Whether the trimming tutorial has been offered once (kept across runs).
    std::function<bool()> tutorialDidPlay;
    std::function<void(bool didPlay)> setTutorialDidPlay;
    // Puts the tutorial window up in front on the movie, with its cover.
    std::function<TutorialStart(const QUrl& movie)> showTutorial;

    static EditorHandOffs& shared();
};

} // namespace app
