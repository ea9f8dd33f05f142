#include "app/base/InterfaceColors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>

namespace app {

QColor upgradeBGColor()
{
    return QColor(QStringLiteral("#3B99FC"));
}

QColor selectButtonBackgroundColor()
{
    return QColor(QStringLiteral("#3B99FC"));
}

QColor cellHighlightColor()
{
    return QColor(QStringLiteral("#3B99FC"));
}

QColor alertViewBGColor()
{
    return QColor(QStringLiteral("#333333"));
}

bool isWhiteColor(const QColor& color)
{
    // In exact 16-bit integers: each channel times 255 must exceed 221.
    // QColor converts CMYK to RGB as (1 - c) * (1 - k) per channel.
    const QRgba64 rgba = color.toRgb().rgba64();
    const auto above = [](quint16 channel) {
        return quint32(channel) * 255 > 221u * 65535;
    };
    return color.isValid() && above(rgba.red()) && above(rgba.green()) && above(rgba.blue()) &&
           above(rgba.alpha());
}

void updateTitleWithTextColor(QAbstractButton* button, const QColor& color)
{
    if (!button)
        return;
    QPalette palette = button->palette();
    const QColor text = color.isValid() ? color : QApplication::palette(button).color(QPalette::ButtonText);
    // Push buttons draw their title in ButtonText; check boxes and radio
    // buttons in WindowText.
    for (const auto role : {QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, text);
    button->setPalette(palette);
}

} // namespace app
