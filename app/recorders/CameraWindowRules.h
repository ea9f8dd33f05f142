#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace app {

// The camera recorder window's rules that need no window: its size and place
// following the camera picture, the sizes a user's resize may take, and the
// frame-rate titles of its setting menu.
//
// Rectangles are Qt screen rectangles (top-left origin). Sizes are whole
// points; aspect ratios are taken in single precision, as the window has
// always taken them. Stateless; any thread.
namespace CameraWindowRules {

// The smallest window while the permission panel shows.
inline constexpr QSize kAlertMinimumSize{452, 552};

// Where the fitted window stands vertically in the visible area.
enum class Placement { Top, Centre };

// The frame-rate titles of the setting menu, in menu order; each gives the
// whole-number rate RecorderPanelRules::fpsFromEntry reads from it.
const QStringList& frameRateTitles();

// The window's size for `camera`'s picture: the height follows the width
// (rounded), and a size beyond `visible` shrinks both sides by one factor
// (no shrinking while the window is on no screen: `visible` empty). An
// empty camera size answers an empty size (the window keeps its own).
QSize fittedSize(int windowWidth, QSize camera, QSize visible);
// `size` horizontally centred in `visible`, against its top edge or centred.
QRect fittedFrame(QSize size, const QRect& visible, Placement placement);
// What a user's resize to `proposed` becomes: at least kAlertMinimumSize
// while the permission panel shows, else the camera's aspect (the width
// kept), else as proposed.
QSize resizedSize(QSize proposed, bool alertShown, QSize camera);

} // namespace CameraWindowRules

} // namespace app
