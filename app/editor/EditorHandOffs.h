#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace app {

class EditWindow;

// What the editor asks of the program around it that it cannot reach
// itself (the main menu, the tutorial window and the recordings library
// belong to modules that link this one). The program fills these at launch; until then, and in tests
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
    // Gives a new editor window its own menu bar: the main menu's menus and
    // the editor's items, whose object names are the editor's action names.
    std::function<void(EditWindow& editor)> installMenuBar;
    // Whether the trimming tutorial has been offered once (kept across runs).
    std::function<bool()> tutorialDidPlay;
    std::function<void(bool didPlay)> setTutorialDidPlay;
    // Puts the tutorial window up in front on the movie, with its cover.
    std::function<TutorialStart(const QUrl& movie)> showTutorial;

    // The recordings library's progress panel, as the editor's GIF export
    // shows it.
    class ProgressPanel
    {
    public:
        virtual ~ProgressPanel() = default;
        virtual void setTitleString(const QString& title) = 0;
        virtual void setProgress(float progress) = 0;
        // Shown as a sheet on the window until endSheet() (or destruction).
        virtual void beginSheet(QWidget* window) = 0;
        virtual void endSheet() = 0;
    };
    // Adds a finished export to the recordings list (a path the list holds
    // already is not added again).
    std::function<void(const QString& path)> addFileWithPath;
    // A new progress panel.
    std::function<std::unique_ptr<ProgressPanel>()> progressPanel;

    static EditorHandOffs& shared();
};

} // namespace app
