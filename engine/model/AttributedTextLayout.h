#pragma once

#include "engine/model/QVTextAttributes.h"

#include <QSizeF>
#include <QTextLayout>

class QPainter;
class QRectF;

namespace engine {

// An attributed text broken into lines of a given width, from the top-left
// corner down (y grows downward), each line as tall as its font with its
// leading, lines apart by the paragraph's line spacing. Measuring and drawing
// both lay text out through this class, so a measured size is the size the
// drawn text takes.
//
// Needs a QGuiApplication. Main thread only.
class AttributedTextLayout
{
public:
    // `lineWidth` beyond what text layout can hold counts as unbounded.
    AttributedTextLayout(const QVAttributedText& text, double lineWidth);

    // The widest line's advance and the height of all lines, unrounded.
    QSizeF size() const { return m_size; }

    // Draws the lines with their top-left corner at `topLeft`: a negative
    // stroke width outlines the glyphs, then fills them; a positive one only
    // outlines them; none only fills them. The outline's width is the stroke
    // width's size in hundredths of the font size. An underline is outlined
    // and filled with the glyphs.
    void draw(QPainter& painter, const QPointF& topLeft) const;

private:
    QVTextAttributes m_attributes;
    QTextLayout m_layout;
    QSizeF m_size;
};

// Draws `text` laid out in lines as wide as `rect`, from its top-left corner,
// clipped to it. `rect` is in the painter's coordinates, y downward.
void drawAttributedText(QPainter& painter, const QVAttributedText& text, const QRectF& rect);

} // namespace engine
