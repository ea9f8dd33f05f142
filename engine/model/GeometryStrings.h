#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace engine {

// The fixed text forms in which project and parameter files store rectangles
// and sizes: "{%0.3f,%0.3f,%0.3f,%0.3f}" (x, y, width, height) and
// "{%0.3f,%0.3f}" (width, height), three decimals, no blanks.
QString stringFromRect(const QRectF& rect);
QString stringFromSize(const QSizeF& size);

// Readers of those forms, which also accept the platform's size text
// ("{1920, 1080}"). A text of one character or less gives zero; when the text
// holds both braces its first and last characters are dropped; the rest must
// split at "," into exactly four (two) parts, else the result is zero. Each
// part is read in single precision (leading blanks skipped, trailing text
// ignored, no number reads as 0), so 0.1 comes back as 0.100000001490116.
QRectF rectValue(const QString& text);
QSizeF sizeValue(const QString& text);

} // namespace engine
