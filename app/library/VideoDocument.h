#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace app {

class FileNotFoundWindow;
class PlayerWindowBase;

// A media file opened from outside the program (the file manager's Open
// With, `vidlark-dedudo <file>`, or a second start handing its file over):
// it plays in the player window that takes it, as every opener decides
// (PlayerOpener). The document keeps nothing: the player owns itself once
// shown.
//
// A file the platform's player can time but whose picture is unusable
// (sound only, for instance) is refused as damaged and the user is told; a
// file no player loads opens nothing and says nothing. Main thread only.
class VideoDocument
{
public:
    struct Opened
    {
        // The shown player, or null when nothing opened.
        PlayerWindowBase* window = nullptr;
        // Set when the file was refused as damaged.
        std::optional<platform::Error> error;
    };

    // Opens the file at `url` (a local file URL, or a plain path).
    static Opened readFromURL(const QUrl& url);
    // The error a damaged file is refused with: its domain is the message.
    static platform::Error damagedFileError();
    // The alert that tells of the last refusal while it shows, else null.
    static FileNotFoundWindow* shownAlert();
};

} // namespace app
