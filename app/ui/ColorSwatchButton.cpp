#include "app/ui/ColorSwatchButton.h"

#include "app/ui/HexColorField.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiImages.h"

#include <QAbstractButton>

namespace app {

namespace {

const char* const kShowsNone = "swatchShowsNone";

} // namespace

void ColorSwatchButton::style(QAbstractButton* button)
{
    Layer layer = layerOf(button);
    layer.borderWidth = 1;
    layer.borderColor = QColor(255, 255, 255, 77);
    layer.cornerRadius = 4;
    setLayer(button, layer);
}

void ColorSwatchButton::setColor(QAbstractButton* button, const QColor& color)
{
    if (!button)
        return;
    const bool none = HexColorField::isClear(color);
    button->setProperty(kShowsNone, none);
    if (none) {
        button->setIcon(UiImages::icon(QStringLiteral("edit_ic_color_none.pdf")));
        button->setIconSize(button->size());
        setLayerBackground(button, std::nullopt);
    } else {
        button->setIcon(QIcon());
        setLayerBackground(button, color);
    }
}

QColor ColorSwatchButton::color(const QAbstractButton* button)
{
    if (!button || button->property(kShowsNone).toBool())
        return QColor(Qt::transparent);
    return layerOf(button).background.value_or(QColor(Qt::transparent));
}

} // namespace app
