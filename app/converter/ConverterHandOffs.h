#pragma once

#include <functional>

class QWidget;

namespace app {

// What the converter asks of the program around it: the status item's and
// the main menu's converter entries, which show whether its window is open,
// and the home window, which steps aside for a player. The program fills
// them at launch (those parts belong to modules above this one); left empty,
// a request does nothing. Tests set their own.
//
// Main thread only.
struct ConverterHandOffs
{
    // The converter window was shown (true) or hidden: the status item's
    // "Convert Videos" check mark follows it.
    std::function<void(bool show)> setShowConvertWindow;
    // The same for the main menu's converter item.
    std::function<void(bool on)> setConvertMenuItemState;
    // Miniaturises the main window before a player opens.
    std::function<void()> miniaturizeMainWindow;
    // The main window, on whose screen the converter opens.
    std::function<QWidget*()> mainWindow;

    // The hand-offs the converter uses.
    static ConverterHandOffs& shared();
};

} // namespace app
