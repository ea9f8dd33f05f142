#include "app/ui/LayerStyle.h"

#include "app/ui/AlphaPicture.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace app {

namespace {

const char* const kLayerProperty = "vdLayer";
const char* const kTextColorProperty = "vdTextColor";
const char* const kExtraRulesProperty = "vdExtraStyleRules";

QString cssColor(const QColor& color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 4));
}

QString layerRules(const Layer& layer)
{
    QString rules = QStringLiteral("background-color:%1;")
                        .arg(layer.background ? cssColor(*layer.background) : QStringLiteral("transparent"));
    if (layer.cornerRadius > 0)
        rules += QStringLiteral("border-radius:%1px;").arg(layer.cornerRadius);
    if (layer.borderWidth > 0 && layer.borderColor)
        rules +=
            QStringLiteral("border:%1px solid %2;").arg(layer.borderWidth).arg(cssColor(*layer.borderColor));
    else
        rules += QStringLiteral("border:none;");
    return rules;
}

// The widget's own style sheet, from its layer and text colour. It names
// the widget, so that it does not reach the widget's children; and it holds
// the text colour too, because under a style sheet a palette alone does not
// reliably colour text.
void applyStyleSheet(QWidget* widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("styled%1").arg(quintptr(widget), 0, 16));
    const QVariant layerValue = widget->property(kLayerProperty);
    const QVariant textValue = widget->property(kTextColorProperty);
    QString rules;
    if (layerValue.isValid())
        rules += layerRules(layerValue.value<Layer>());
    if (textValue.isValid())
        rules += QStringLiteral("color:%1;").arg(cssColor(textValue.value<QColor>()));
    rules += widget->property(kExtraRulesProperty).toString();
    const QString name = widget->objectName();
    QString sheet = QStringLiteral("#%1{%2}").arg(name, rules);
    // A filled button darkens while it is held down.
    if (layerValue.isValid() && qobject_cast<const QAbstractButton*>(widget)) {
        const Layer layer = layerValue.value<Layer>();
        if (layer.background && layer.background->alpha() > 0) {
            QColor pressed = layer.background->darker(115);
            pressed.setAlpha(layer.background->alpha());
            sheet += QStringLiteral("#%1:pressed{background-color:%2;}").arg(name, cssColor(pressed));
        }
    }
    // A style sheet set again polishes the widget again: sliders restyle
    // their parts on every move.
    if (sheet != widget->styleSheet())
        widget->setStyleSheet(sheet);
}

AlphaPicture* alphaPictureOf(const QWidget* widget)
{
    return widget->findChild<AlphaPicture*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void setLayer(QWidget* widget, const Layer& layer)
{
    widget->setAttribute(Qt::WA_StyledBackground, true);
    widget->setProperty(kLayerProperty, QVariant::fromValue(layer));
    applyStyleSheet(widget);
}

Layer layerOf(const QWidget* widget)
{
    return widget->property(kLayerProperty).value<Layer>();
}

void setLayerBackground(QWidget* widget, const std::optional<QColor>& color)
{
    Layer layer = layerOf(widget);
    layer.background = color;
    setLayer(widget, layer);
}

void setExtraStyleRules(QWidget* widget, const QString& rules)
{
    widget->setProperty(kExtraRulesProperty, rules);
    applyStyleSheet(widget);
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
        palette.setColor(QPalette::Disabled, role, color);
    }
    widget->setPalette(palette);
    widget->setProperty(kTextColorProperty, QVariant::fromValue(color));
    applyStyleSheet(widget);
}
void useAlphaPicture(QWidget* widget)
{
    if (widget->isWindow() || alphaPictureOf(widget))
        return;
    const qreal alpha = alphaValue(widget);
    widget->setGraphicsEffect(nullptr);
    auto* picture = new AlphaPicture(widget);
    picture->setOpacity(alpha);
}

void setAlphaValue(QWidget* widget, qreal alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (widget->isWindow()) {
        widget->setWindowOpacity(alpha);
        return;
    }
    if (AlphaPicture* picture = alphaPictureOf(widget)) {
        picture->setOpacity(alpha);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (alpha >= 1.0) {
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

qreal alphaValue(const QWidget* widget)
{
    if (widget->isWindow())
        return widget->windowOpacity();
    if (const AlphaPicture* picture = alphaPictureOf(widget))
        return picture->opacity();
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

} // namespace app

Q_DECLARE_METATYPE(app::Layer)
