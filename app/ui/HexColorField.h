#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class QLineEdit;
class QWidget;

namespace app {

// The hex colour fields of the style panels: a QLineEdit on a small dark
// background where the user types a colour as "#RRGGBB" (any number of
// "#", either case) or the localised "None". An entry takes effect when
// editing ends; any other text puts the field back to its colour's text.
//
// Main thread only.
class HexColorField
{
public:
    // Alpha below this counts as no colour.
    static constexpr double kClearAlpha = 0.001;

    static bool isClear(const QColor& color);
    // The localised "None" for a clear colour, else "#RRGGBB" (alpha dropped).
    static QString stringForColor(const QColor& color);
    // The plain key "None" for a clear colour, else "#RRGGBB": what the
    // colour pop-ups and the stored style dictionaries hold.
    static QString colorString(const QColor& color);
    // The colour a finished entry stands for: the typed colour, opaque, for
    // six hex digits; transparent for the localised "None"; nothing for any
    // other text.
    static std::optional<QColor> colorForEntry(const QString& text);

    // The look of a field's background view.
    static void styleBackground(QWidget* background);
    // When editing of `field` ends: a valid entry goes to `entered`; other
    // text is replaced by `currentText()`.
    static void watch(QLineEdit* field, std::function<QString()> currentText,
                      std::function<void(const QColor& color)> entered);
    // Ends editing: the field loses focus and its entry takes effect.
    static void endEditing(QLineEdit* field);
    // Ends editing without taking the entry: the field shows `currentText()`
    // again (the one given to `watch`).
    static void abortEditing(QLineEdit* field);
    // Whether one of the fields is being typed in.
    static bool isEditing(std::initializer_list<const QLineEdit*> fields);
};

} // namespace app
