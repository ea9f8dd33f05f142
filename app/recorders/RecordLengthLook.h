#pragma once

#include <QtGlobal>

class QPushButton;

namespace app {

// How a recorder window's length button shows the length limit: without
// one (below 1 s) the plain clock image and no title; with one the blue
// clock and the length as hh:mm:ss in the accent colour, left-aligned, in
// the button's own font (else the 14-pixel system font). Main thread only.
namespace RecordLengthLook {

void showLength(QPushButton* button, qint64 recordDuration);

} // namespace RecordLengthLook

} // namespace app
