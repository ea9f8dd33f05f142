#include "app/ui/ButtonTitleColor.h"

#include "app/ui/ControlText.h"

#include <QAbstractButton>

namespace app {

namespace {
const char* const kTitleColorProperty = "vdTitleColor";
}

std::optional<QColor> titleColor(const QAbstractButton* button)
{
    const QVariant stored = button->property(kTitleColorProperty);
    if (!stored.isValid())
        return std::nullopt;
    return stored.value<QColor>();
}

void setTitleColor(QAbstractButton* button, const std::optional<QColor>& color)
{
    button->setProperty(kTitleColorProperty, color ? QVariant::fromValue(*color) : QVariant());
    xr_setTitle(button, button->text());
}

void xr_setTitle(QAbstractButton* button, const std::optional<QString>& title)
{
    TextAttributes attributes;
    attributes.font = button->font();
    attributes.foregroundColor = titleColor(button).value_or(QColor(Qt::black));
    setAttributedTitle(button, AttributedString(title.value_or(QString()), attributes));
}

} // namespace app
