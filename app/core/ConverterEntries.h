#pragma once

#include <QString>

namespace app {

class MainMenu;

// The program's ways into the converter that the modules below it cannot
// reach: the converter's own hand-offs to the status item, the main menu and
// the home window, the player windows' and the recordings list's requests to
// convert a file, and the converter window shown in front.
//
// Main thread only.
class ConverterEntries
{
public:
    ConverterEntries() = delete;

    // Fills the converter's and the players' hand-offs; the menu must
    // outlive the converter window.
    static void install(MainMenu& menu);
    // The converter window, shown in front.
    static void showConverter();
    // Shows the converter and adds a job for the file: with the converter's
    // own output settings for an empty type, else as "MOV", "MP4" or "MKV".
    static void convertFile(const QString& path, const QString& outputFileType = {});
};

} // namespace app
