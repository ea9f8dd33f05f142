#pragma once

#include <functional>

namespace app {

// What the editor asks of the program around it that it cannot reach
// itself (the main menu belongs to a module that links this one). The
// program fills these at launch; until then, and in tests that leave them
// empty, the requests do nothing.
//
// Main thread only.
struct EditorHandOffs
{
    // The main menu's items the editor enables while it is up.
    enum class MenuItem { Save, FileList, Export };

    std::function<void(MenuItem item, bool enabled)> setMenuItemEnabled;

    static EditorHandOffs& shared();
};

} // namespace app
