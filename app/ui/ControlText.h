#pragma once

#include "app/ui/AttributedString.h"

#include <QColor>
#include <QString>

#include <optional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace app {

// Text of labels, fields and buttons, plain or styled.
//
// A label or button keeps the styled text it was last given, so that it can
// be read back and restyled; labels show it as rich text, buttons take the
// font and colour of its first character (Qt buttons draw one style).
//
// Main thread only.

// The text colour of a label, field or text view; black for other controls.
QColor defaultTextcolor(const QWidget* control);
// The control's plain text: its string, else the plain text of its styled text.
QString defalutStringValue(const QWidget* control);
// Text styled as the control shows it: `color` (else the default text
// colour), the control's own font (else the 12-pixel system font) and its
// alignment.
AttributedString attributeStringWithString(const QWidget* control, const QString& text,
                                           const std::optional<QColor>& color = std::nullopt);
// Rebuilds the control's own text in that style and sets it back.
void convertToAttributeStringWithTextColor(QWidget* control, const std::optional<QColor>& color);

void setAttributedStringValue(QLabel* label, const AttributedString& text);
// Shows plain text and forgets any styled text.
void setPlainStringValue(QLabel* label, const QString& text);
std::optional<AttributedString> attributedStringValue(const QWidget* control);
void setAttributedTitle(QAbstractButton* button, const AttributedString& title);
std::optional<AttributedString> attributedTitle(const QAbstractButton* button);

} // namespace app
