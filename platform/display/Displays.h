#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

class QScreen;

namespace platform {

using DisplayID = uint32_t;

// One monitor as the X server lays it out: a RandR output with a CRTC.
// Bounds are in root-window pixels (top-left origin); X11 has no backing
// scale, so one point is one pixel.
struct DisplayInfo
{
    DisplayID displayID = 0; // the RandR output id; 1 for a server without RandR outputs
    QString name;            // the output name ("HDMI-1"), which QScreen::name() also gives
    QRect bounds;
    double scaleFactor = 1.0;
    bool isMain = false;
};

// The displays of the X display named by $DISPLAY. Thread-safe: every call
// asks the server afresh.
class Displays
{
public:
    // Online displays, the main one first, at most `maxCount`.
    static QList<DisplayInfo> onlineDisplays(int maxCount = 10);
    // The primary output, else the first online display; 0 without a display.
    static DisplayID mainDisplayID();
    static std::optional<DisplayInfo> display(DisplayID displayID);

    // The QScreen that shows the display (matched by name, else by geometry);
    // null when there is none. Main thread only.
    static QScreen* screenForDisplay(DisplayID displayID);
    static DisplayID displayIDForScreen(const QScreen* screen);

    // The X display name for capture tools (":99").
    static QString x11DisplayName();
};

} // namespace platform
