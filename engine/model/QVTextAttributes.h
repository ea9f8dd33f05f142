#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

namespace engine {

// How a text overlay's text is laid out: alignment (the text parameter's
// code), breaking by character, extra space between lines.
struct QVParagraphStyle
{
    std::int64_t alignment = 0;
    bool lineBreakByCharacter = true;
    double lineSpacing = 0;

    // The Qt alignment of the code: 1 right, 2 centre, 3 justified, others
    // left.
    Qt::Alignment qtAlignment() const;
};

// The attributes a text overlay is drawn with, made from its text parameter
// at a scale. A negative stroke width draws the outline and fills the
// glyphs. Plain value.
struct QVTextAttributes
{
    QColor foregroundColor;
    double kern = 0;
    QFont font;
    QVParagraphStyle paragraphStyle;
    double strokeWidth = 0;
    QColor strokeColor;
    // "1" underlines, "0" does not.
    QString underlineStyle;

    // The font with the kerning and underline applied, unhinted, as drawing
    // needs it.
    QFont drawingFont() const;
};

// A text with the attributes it is drawn with.
struct QVAttributedText
{
    QString string;
    QVTextAttributes attributes;
};

} // namespace engine
