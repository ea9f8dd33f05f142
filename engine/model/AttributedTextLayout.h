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
// The lines are laid out once at one reference size of the font, unhinted,
// and scaled to the size asked for: a text breaks at the same characters at
// every scale, and its picture at one scale is its picture at another,
// scaled. So the editor's canvas, drawing at the canvas's scale, shows the
// lines that an export, drawing at the project's, holds. The kern and the
// line spacing are lengths at the font's size and scale with it.
//
// Needs a QGuiApplication. Any one thread at a time.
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
    // Lengths drawn per length laid out.
    double m_scale = 1;
    QTextLayout m_layout;
    QSizeF m_size;
};

// Draws `text` laid out in lines as wide as `rect`, from its top-left corner,
// clipped to it. `rect` is in the painter's coordinates, y downward.
void drawAttributedText(QPainter& painter, const QVAttributedText& text, const QRectF& rect);

} // namespace engine
