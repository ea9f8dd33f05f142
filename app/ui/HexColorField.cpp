#include "app/ui/HexColorField.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "platform/foundation/Localized.h"

#include <QLineEdit>

namespace app {

namespace {

// Set while an aborted entry is being put back, so that its end of editing
// applies nothing.
const char* const kAborting = "hexColorFieldAborting";

} // namespace

bool HexColorField::isClear(const QColor& color)
{
    return !color.isValid() || color.alphaF() < kClearAlpha;
}

QString HexColorField::stringForColor(const QColor& color)
{
    return isClear(color) ? platform::localized("None") : HexColors::hexStringWithColor(color);
}

QString HexColorField::colorString(const QColor& color)
{
    return isClear(color) ? QStringLiteral("None") : HexColors::hexStringWithColor(color);
}

std::optional<QColor> HexColorField::colorForEntry(const QString& text)
{
    if (HexColors::isValidHexString(text))
        return HexColors::colorWithHexString(text);
    if (text == platform::localized("None"))
        return QColor(Qt::transparent);
    return std::nullopt;
}

void HexColorField::styleBackground(QWidget* background)
{
    setLayer(background, Layer{HexColors::hex("#2D2C33"), 4, 0.5, HexColors::hex("#1A1A1A")});
}

void HexColorField::watch(QLineEdit* field, std::function<QString()> currentText,
                          std::function<void(const QColor&)> entered)
{
    QObject::connect(field, &QLineEdit::editingFinished, field,
                     [field, currentText = std::move(currentText), entered = std::move(entered)] {
                         const std::optional<QColor> color = field->property(kAborting).toBool()
                                                                 ? std::nullopt
                                                                 : colorForEntry(field->text());
                         if (color && entered)
                             entered(*color);
                         else if (currentText)
                             field->setText(currentText());
                     });
}

void HexColorField::endEditing(QLineEdit* field)
{
    if (field && field->hasFocus())
        field->clearFocus();
}

void HexColorField::abortEditing(QLineEdit* field)
{
    if (!field || !field->hasFocus())
        return;
    field->setProperty(kAborting, true);
    field->clearFocus();
    field->setProperty(kAborting, false);
}

bool HexColorField::isEditing(std::initializer_list<const QLineEdit*> fields)
{
    for (const QLineEdit* field : fields) {
        if (field && field->hasFocus())
            return true;
    }
    return false;
}

} // namespace app
