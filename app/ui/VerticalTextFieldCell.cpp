#include "app/ui/VerticalTextFieldCell.h"

#include <QEvent>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace app {

VerticalTextFieldCell::VerticalTextFieldCell(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(alignment() & ~Qt::AlignVertical_Mask);
    applyTextRect();
}

QRectF VerticalTextFieldCell::adjustedFrameToVerticallyCenterText(const QRectF& frame, qreal ascender,
                                                                  qreal descender)
{
    const qreal offset = std::floor(frame.height() * 0.5 - (ascender + descender)) + 2;
    return frame.adjusted(0, offset, 0, -offset);
}

void VerticalTextFieldCell::applyTextRect()
{
    const QFontMetricsF metrics(font());
    const QRectF adjusted =
        adjustedFrameToVerticallyCenterText(QRectF(rect()), metrics.ascent(), -metrics.descent());
    // Qt clips a field's text to its text rectangle, which the inset must
    // therefore leave high enough for one line.
    const int room = int(std::floor((height() - metrics.height()) / 2));
    const int inset = std::clamp(qRound(adjusted.top()), 0, std::max(0, room));
    setTextMargins(0, inset, 0, inset);
}

void VerticalTextFieldCell::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    applyTextRect();
}

void VerticalTextFieldCell::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyTextRect();
}

} // namespace app
