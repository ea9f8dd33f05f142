#include "app/ui/ControlText.h"

#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace app {

namespace {

const char* const kStyledTextProperty = "vdAttributedText";

bool isTextControl(const QWidget* control)
{
    return qobject_cast<const QLabel*>(control) || qobject_cast<const QLineEdit*>(control) ||
           qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control);
}

Qt::Alignment alignmentOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->alignment();
    if (const auto* field = qobject_cast<const QLineEdit*>(control))
        return field->alignment();
    if (const auto* text = qobject_cast<const QTextEdit*>(control))
        return text->alignment();
    if (qobject_cast<const QAbstractButton*>(control))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

void storeStyled(QWidget* control, const AttributedString& text)
{
    control->setProperty(kStyledTextProperty, QVariant::fromValue(text));
}

} // namespace

QColor defaultTextcolor(const QWidget* control)
{
    if (!isTextControl(control))
        return Qt::black;
    const QPalette::ColorRole role =
        qobject_cast<const QLabel*>(control) ? QPalette::WindowText : QPalette::Text;
    return control->palette().color(role);
}

QString defalutStringValue(const QWidget* control)
{
    QString plain;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        plain = label->textFormat() == Qt::RichText ? QString() : label->text();
    else if (const auto* field = qobject_cast<const QLineEdit*>(control))
        plain = field->text();
    else if (const auto* text = qobject_cast<const QTextEdit*>(control))
        plain = text->toPlainText();
    else if (const auto* plainText = qobject_cast<const QPlainTextEdit*>(control))
        plain = plainText->toPlainText();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        plain = button->text();
    if (!plain.isEmpty())
        return plain;
    if (const auto styled = attributedStringValue(control))
        return styled->string();
    return plain;
}

AttributedString attributeStringWithString(const QWidget* control, const QString& text,
                                           const std::optional<QColor>& color)
{
    TextAttributes attributes;
    attributes.foregroundColor = color.value_or(defaultTextcolor(control));
    attributes.font = UiFonts::ownOr(control, UiFonts::system(12));
    attributes.alignment = alignmentOf(control);
    return AttributedString(text, attributes);
}

void convertToAttributeStringWithTextColor(QWidget* control, const std::optional<QColor>& color)
{
    const AttributedString styled = attributeStringWithString(control, defalutStringValue(control), color);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        setAttributedStringValue(label, styled);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        setAttributedTitle(button, styled);
    } else {
        storeStyled(control, styled);
        if (styled.attributesAt(0).foregroundColor)
            setTextColor(control, *styled.attributesAt(0).foregroundColor);
    }
}

void setAttributedStringValue(QLabel* label, const AttributedString& text)
{
    storeStyled(label, text);
    label->setTextFormat(Qt::RichText);
    label->setText(text.toHtml());
}

void setPlainStringValue(QLabel* label, const QString& text)
{
    label->setProperty(kStyledTextProperty, QVariant());
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

std::optional<AttributedString> attributedStringValue(const QWidget* control)
{
    const QVariant value = control->property(kStyledTextProperty);
    if (!value.isValid())
        return std::nullopt;
    return value.value<AttributedString>();
}

void setAttributedTitle(QAbstractButton* button, const AttributedString& title)
{
    storeStyled(button, title);
    const TextAttributes first = title.attributesAt(0);
    if (first.font)
        button->setFont(*first.font);
    if (first.foregroundColor)
        setTextColor(button, *first.foregroundColor);
    button->setText(title.string());
}

std::optional<AttributedString> attributedTitle(const QAbstractButton* button)
{
    return attributedStringValue(button);
}

} // namespace app
