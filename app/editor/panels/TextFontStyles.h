#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace app {

// One row of the text panel's style pop-up: the name shown, and the trait
// mask (1 italic, 2 bold, 3 both) and weight (0 to 15, 5 regular) the font
// is asked for. A row may set either or neither.
struct TextFontStyle
{
    QString name;
    quint64 trait = 0;
    int weight = 0;

    bool operator==(const TextFontStyle&) const = default;
};

// What a font is asked for: a family with a trait mask, a weight and a size.
struct TextFontRequest
{
    QString family;
    quint64 traits = 0;
    int weight = 0;
    int size = 0;

    bool operator==(const TextFontRequest&) const = default;
};

// The font choices of the text panel and how a choice becomes a font. A
// lookup answers the family's face that is italic exactly when the mask
// asks (1) and bold exactly when it asks (2), of the nearest weight, at the
// size; or none. Mask 8 asks for a face that is neither. A family that is
// not installed offers the faces of the family drawn in its place and
// keeps its own name.
//
// Stateless. The lists and the lookup may run on any thread once the
// application object exists.
class TextFontStyles
{
public:
    static constexpr quint64 kItalicTrait = 1;
    static constexpr quint64 kBoldTrait = 2;
    // The mask of a style that sets no trait: neither bold nor italic.
    static constexpr quint64 kNoTrait = 8;
    static constexpr int kRegularWeight = 5;

    using FontFinder = std::function<std::optional<QFont>(const TextFontRequest& request)>;

    // The twelve rows of the style pop-up, in its order.
    static QList<TextFontStyle> fontStyleArr();
    // "8", "12", … "800".
    static QStringList sizes();
    // The installed families, each once, alphabetically.
    static QStringList families();
    // The row that the bold and italic buttons stand for.
    static TextFontStyle styleForDecoration(bool bold, bool italic);

    // The weight table: 0-2 light … 15 and up black.
    static QFont::Weight fontWeight(int weight);
    // The installed face for a request, or none.
    static std::optional<QFont> fontForRequest(const TextFontRequest& request);
    // A style's font: asked with its trait (8 without one) and weight (5
    // without one); when there is none, asked again bold (for a name with
    // "Bold"), then italic (a name with "Italic"), then with neither.
    static std::optional<QFont> fontWithStyle(const QString& family, const std::optional<TextFontStyle>& style,
                                              int size, const FontFinder& find = fontForRequest);
};

} // namespace app
