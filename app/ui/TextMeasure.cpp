#include "app/ui/TextMeasure.h"

#include <QFontMetricsF>

#include <cmath>

namespace app {

QSizeF boundingSizeForText(const QString& text, const QFont& font, const QSizeF& limit)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    // Plain-text labels wrap and paint with these same flags, so what is
    // measured here is what they show.
    const qreal width = limit.width() > 0 && limit.width() < 1e6 ? limit.width() : 1e6;
    const QRectF bounds = QFontMetricsF(font).boundingRect(
        QRectF(0, 0, width, 1e6), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return QSizeF(std::ceil(bounds.width()), std::ceil(bounds.height()));
}

} // namespace app
