#include "app/ui/ControlFitting.h"

#include "app/ui/ControlText.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/ViewGeometry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>
#include <limits>

namespace app {

namespace {

const char* const kMaskProperty = "autoresizingMask";
constexpr qreal kInfinity = std::numeric_limits<qreal>::infinity();

QSizeF measureDocument(const QTextDocument* source, const QSizeF& limit)
{
    std::unique_ptr<QTextDocument> document(source->clone());
    document->setDocumentMargin(0);
    if (limit.width() < 1e6)
        document->setTextWidth(limit.width());
    return QSizeF(std::ceil(std::min(document->idealWidth(), limit.width())),
                  std::ceil(document->size().height()));
}

} // namespace

int autoresizingMask(const QWidget* control)
{
    return control->property(kMaskProperty).toInt();
}

void setAutoresizingMask(QWidget* control, int mask)
{
    control->setProperty(kMaskProperty, mask);
}

QSizeF fittingLimits(const QRectF& frame, int mask)
{
    const bool widthOnly = (mask & ViewWidthSizable) && !(mask & (ViewMinXMargin | ViewMaxXMargin));
    const bool heightOnly = (mask & ViewHeightSizable) && !(mask & (ViewMinYMargin | ViewMaxYMargin));
    return QSizeF(widthOnly ? qreal(float(frame.width())) : kInfinity,
                  heightOnly ? qreal(float(frame.height())) : kInfinity);
}

QRectF autoSizeFitFrame(const QRectF& frame, int mask, const QSizeF& fitted)
{
    const bool minX = mask & ViewMinXMargin;
    const bool maxX = mask & ViewMaxXMargin;
    const bool minY = mask & ViewMinYMargin;
    const bool maxY = mask & ViewMaxYMargin;
    const qreal w = fitted.width();
    const qreal h = fitted.height();
    qreal left = frame.left();
    qreal right = frame.left() + frame.width();
    if (!minX && !maxX) {
        if (!(mask & ViewWidthSizable))
            right = left + w;
    } else if (maxX && !minX) {
        right = left + w;
    } else if (minX && !maxX) {
        left = right - w;
    } else {
        left = frame.center().x() - w / 2;
        right = left + w;
    }
    qreal bottom = frame.y();
    qreal top = frame.y() + frame.height();
    if (!minY && !maxY) {
        if (!(mask & ViewHeightSizable))
            bottom = top - h;
    } else if (minY && !maxY) {
        bottom = top - h;
    } else if (maxY && !minY) {
        top = bottom + h;
    } else {
        bottom = frame.center().y() - h / 2;
        top = bottom + h;
    }
    const float l = float(left), r = float(right), b = float(bottom), t = float(top);
    return QRectF(l, b, r - l, t - b);
}

QSizeF aspectFitSizeInSize(const QWidget* control, const QSizeF& limit)
{
    if (const auto* text = qobject_cast<const QTextEdit*>(control))
        return measureDocument(text->document(), limit);
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return measureDocument(plain->document(), limit);
    if (const auto styled = attributedStringValue(control))
        return styled->boundingSize(limit, TextAttributes{.font = control->font()});
    const QString text = defalutStringValue(control);
    const QSizeF measured = boundingSizeForText(text, control->font(), limit);
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractButton*>(control)) {
        // Fields and buttons draw their text inside a frame of their own.
        const QSize hint = control->sizeHint();
        return QSizeF(std::min(std::max(measured.width(), qreal(hint.width())), limit.width()),
                      std::max(measured.height(), qreal(hint.height())));
    }
    return measured;
}

QSizeF aspectFitSize(const QWidget* control)
{
    return aspectFitSizeInSize(control, fittingLimits(viewFrame(control), autoresizingMask(control)));
}

QSizeF aspectFitSizeInWidth(const QWidget* control, float width)
{
    return aspectFitSizeInSize(control, QSizeF(width, std::numeric_limits<double>::max()));
}

QSizeF aspectFitSizeInHeight(const QWidget* control, float height)
{
    return aspectFitSizeInSize(control, QSizeF(std::numeric_limits<double>::max(), height));
}

void autoSizeFit(QWidget* control)
{
    const QRectF frame = viewFrame(control);
    const int mask = autoresizingMask(control);
    setViewFrame(control,
                 autoSizeFitFrame(frame, mask, aspectFitSizeInSize(control, fittingLimits(frame, mask))));
}

} // namespace app
