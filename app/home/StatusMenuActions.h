#pragma once

#include <functional>

class QAction;

namespace app {

// The application menu's shared actions that the status menu's untargeted
// items run: the application core lies above the home and installs them
// (SNStatusBar::setMenuActions). A missing one makes its item do nothing.
struct StatusMenuActions
{
    std::function<void()> openFile;                // "Open File"
    std::function<void(QAction* item)> openRecent; // an "Open Recent" item; its data is the path
    std::function<void()> clearRecentFiles;        // "Clear Menu" of "Open Recent"
    std::function<void()> clearRecentProjects;     // "Clear Menu" of "Recently Edited Files"
    std::function<void()> convert;                 // "Convert Videos"
    std::function<void()> terminate;               // "Quit"
};

} // namespace app
