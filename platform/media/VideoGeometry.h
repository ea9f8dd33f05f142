#pragma once

#include <QRect>
#include <QSize>

namespace platform::media {

// The largest size with the source's aspect ratio that fits inside `box`,
// with even sides (the encoders' 4:2:0 pictures need them). A source that
// already fits is kept (rounded down to even sides) unless `enlarge`.
QSize fitSize(QSize source, QSize box, bool enlarge = false);

// Where a picture of `source` size lands inside `target` when fitted and
// centred with black around it; even offsets and sizes.
QRect letterboxRect(QSize source, QSize target);

// Rounds each side down to an even number (at least 2).
QSize evenSize(QSize size);

} // namespace platform::media
