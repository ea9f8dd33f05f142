#pragma once

#include <QString>

#include <functional>

namespace app {

// Where the player windows pass their file on: the editor, the converter and
// the file manager. The program sets the editor's and the converter's at
// launch (their windows belong to modules above this one); left empty, such
// a request opens nothing. Files are shown through the desktop's file
// manager. Tests set their own. One set serves every player window.
//
// Main thread only.
struct PlayerHandOffs
{
    // Ends the edit open in the editor (asking the user when needed) and
    // calls `block` with true once the editor is free; never when the user
    // keeps the edit.
    std::function<void(std::function<void(bool finished)> block)> finishedCurrentEdit;
    // Opens the movie, with its separate sound track when `audioPath` is not
    // empty, as a new project and shows the editor; false when the editor
    // could not use the file.
    std::function<bool(const QString& videoPath, const QString& audioPath)> openInEditor;
    // Shows the converter and queues a conversion of the file; an empty type
    // takes the converter's own output settings, else "MOV", "MP4" or "MKV".
    std::function<void(const QString& path, const QString& outputFileType)> openInConverter;
    // Shows the file selected in the file manager.
    std::function<void(const QString& path)> revealFile;

    // The hand-offs every player window uses.
    static PlayerHandOffs& shared();
    // The ones the library offers on its own (see above).
    static PlayerHandOffs defaults();
};

} // namespace app
