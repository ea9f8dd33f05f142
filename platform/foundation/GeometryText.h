#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace platform {

// The platform's text forms of geometry: "{x, y}", "{w, h}" and
// "{{x, y}, {w, h}}". Numbers are written in their shortest exact form.
QString stringFromPoint(const QPointF& point);
QString stringFromSize(const QSizeF& size);
QString stringFromRect(const QRectF& rect);

// Lenient readers: the numbers found in the text are taken in order, anything
// between them is skipped, and missing numbers are 0 ("{1,2,3,4}" reads as a
// rectangle too). Rectangles keep their stored origin: no axis is flipped.
QPointF pointFromString(const QString& text);
QSizeF sizeFromString(const QString& text);
QRectF rectFromString(const QString& text);

} // namespace platform
