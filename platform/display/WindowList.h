#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

using WindowNumber = uint32_t;

// One application window as the window manager lists it (EWMH client list).
struct WindowInfo
{
    WindowNumber number = 0; // the client window's X id (QWidget::winId() of a top-level)
    QString name;            // _NET_WM_NAME, else WM_NAME
    QString ownerName;       // the owning process's name, else the WM_CLASS class
    qint64 ownerPID = 0;
    QRect bounds;            // the frame (decorations included), root pixels, top-left origin
    QRect contentBounds;     // the client area alone
    bool isOnScreen = false; // mapped, viewable and not minimised
};

// The window list of the X display named by $DISPLAY. Thread-safe: every call
// asks the server afresh.
class WindowList
{
public:
    enum class Option { All, OnScreenOnly };

    // Front to back (the reverse of _NET_CLIENT_LIST_STACKING).
    static QList<WindowInfo> windows(Option option = Option::All);
    static std::optional<WindowInfo> window(WindowNumber number);
};

} // namespace platform
