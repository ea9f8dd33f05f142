#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

namespace app {

// Measures text the way labels lay it out: wrapped at word boundaries within
// `limit`'s width (unbounded when the width is zero or less), from the first
// line's top, with the font's leading between lines. An empty text measures
// as zero.
//
// Thread-safe (font metrics only).
QSizeF boundingSizeForText(const QString& text, const QFont& font, const QSizeF& limit);

// The largest finite single-precision value, the "unbounded" length of the
// layout rules.
inline constexpr qreal kUnboundedLength = 3.4028234663852886e38;

} // namespace app
