#pragma once

#include <QRectF>
#include <QSizeF>

class QWidget;

namespace app {

// Fitting a label, field or text view to its text while honouring how it
// is meant to grow. A control's autoresizing mask (Qt has none) is kept as
// the dynamic property "autoresizingMask" with the bits below; frames are in
// bottom-left terms, so "bottom margin" is the margin below the control.
//
// Main thread only; the frame rules are pure.
enum AutoresizingMask : int {
    ViewMinXMargin = 1,
    ViewWidthSizable = 2,
    ViewMaxXMargin = 4,
    ViewMinYMargin = 8,
    ViewHeightSizable = 16,
    ViewMaxYMargin = 32,
};

int autoresizingMask(const QWidget* control);
void setAutoresizingMask(QWidget* control, int mask);

// The limits within which a control of this frame and mask is measured: its
// width (height) when only that dimension is flexible, else unbounded.
QSizeF fittingLimits(const QRectF& frame, int mask);
// The frame after fitting: which edges stay and which move follows the mask.
QRectF autoSizeFitFrame(const QRectF& frame, int mask, const QSizeF& fitted);

// The size the control's text needs within `limit` (a text view measures its
// own text; others their text or styled text).
QSizeF aspectFitSizeInSize(const QWidget* control, const QSizeF& limit);
QSizeF aspectFitSize(const QWidget* control);
QSizeF aspectFitSizeInWidth(const QWidget* control, float width);
QSizeF aspectFitSizeInHeight(const QWidget* control, float height);
void autoSizeFit(QWidget* control);

} // namespace app
