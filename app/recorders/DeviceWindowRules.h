#pragma once

#include "app/recorders/RecorderMenuGroups.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The device recorder window's rules that need no window: its size and place
// following the phone's picture, the sizes a user's resize may take, its
// setting menu and the titles of its error overlay.
//
// Rectangles are Qt screen rectangles (top-left origin). Sizes come out in
// whole points, rounded to the nearest (halves to even). Stateless; any
// thread, except the localised texts (main thread).
namespace DeviceWindowRules {

// The smallest window while the permission notice shows.
inline constexpr QSize kAlertMinimumSize{452, 552};

// The window for a picture of `picture` pixels: one point per pixel, both
// sides shrunk by one factor when it does not fit `visible` (the main
// screen's visible area); empty when nothing is left to show.
QSize fittedSize(QSize picture, QSize visible);
// `size` centred horizontally in `area` (the visible area of the window's
// screen) and against its top edge.
QRect fittedFrame(QSize size, const QRect& area);
// What a user's resize to `proposed` becomes: at least kAlertMinimumSize
// while the permission notice shows; as proposed while the picture size is
// unknown; otherwise the height follows the width in the picture's shape,
// both shrunk by one factor when beyond `screen` (the main screen's size).
QSize resizedSize(QSize proposed, bool alertShown, QSize picture, QSize screen);

// The setting menu's groups, in menu order; the quality group only where
// the machine is offered it.
enum class MenuGroup { Order, Devices, Quality, FrameRate };
// The frame-rate titles of the FPS group, in menu order; each gives the
// whole-number rate RecorderPanelRules::fpsFromEntry reads from it.
const QStringList& frameRateTitles();
// The "On Top" and "On Bottom" items of the order group (localised).
QStringList orderTitles();
struct MenuState
{
    QStringList deviceNames;
    // The shown device's position in deviceNames; none for no device.
    std::optional<qsizetype> device;
    bool withQuality = true;
    int exportQuality = 1;
    QString selectFPS;
};
QList<RecorderMenuGroups::Group> menuGroups(const MenuState& state);
// Which group a menu position is; none past the last.
std::optional<MenuGroup> menuGroupAt(qint64 index, bool withQuality);

// The overlay's title when a recording ends with an error: the shape of the
// failure as far as the window knows it (its device gone, or the file
// missing), with the device's name taken at the start.
QString errorTitle(bool deviceAttached, bool fileExists, const QString& deviceName);

} // namespace DeviceWindowRules

} // namespace app
