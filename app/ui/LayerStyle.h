#pragma once

#include <QColor>

#include <optional>

class QWidget;

namespace app {

// The flat look of the interface: a view's background colour, rounded
// corners and border, its text colour and its opacity. Applied through a
// style sheet scoped to the one widget, so children keep their own look; a
// widget styled here gets its style sheet from these functions only.
//
// Main thread only.
struct Layer
{
    std::optional<QColor> background{};
    qreal cornerRadius = 0;
    qreal borderWidth = 0;
    std::optional<QColor> borderColor{};

    bool operator==(const Layer&) const = default;
};

// Gives the widget this layer, replacing its previous one.
void setLayer(QWidget* widget, const Layer& layer);
// The widget's layer as last set (an empty layer when none was).
Layer layerOf(const QWidget* widget);
// Changes one aspect and keeps the others.
void setLayerBackground(QWidget* widget, const std::optional<QColor>& color);

// Text colour of a label, field or button.
void setTextColor(QWidget* widget, const QColor& color);

// Further style rules for the widget itself ("text-align:left;"), kept with
// its layer and text colour.
void setExtraStyleRules(QWidget* widget, const QString& rules);

// The view's opacity, 0 to 1: the window opacity of a top-level window, an
// opacity effect on a child view, or a picture drawn at that opacity on a
// child view that takes its opacity from a picture.
void setAlphaValue(QWidget* widget, qreal alpha);
qreal alphaValue(const QWidget* widget);
// From now on the child view's opacity comes from a picture of it and its
// parts (AlphaPicture) instead of an opacity effect, which renders the whole
// window on each paint: for views that move while translucent.
void useAlphaPicture(QWidget* widget);

} // namespace app
