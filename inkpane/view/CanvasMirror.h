#pragma once

#include "view/ChangedCanvasParts.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <array>
#include <functional>
#include <vector>

namespace inkpane {

// The canvas as the view paints it: a copy in memory, premultiplied RGBA as
// the canvas reads back, brought up to date by reading back only the parts of
// the canvas that changed since it was last read. A stroke changes a few
// small rectangles between two paints; reading and turning the whole canvas
// for each would cost far more than painting it.
//
// Sound only when every change of the canvas is marked: the owner marks
// each drawing into it, and the copy starts with all of it changed. Buffer
// pixels, y downwards. Used on the view's thread.
class CanvasMirror
{
public:
    // Reads `rect` of the canvas into `pixels` as premultiplied RGBA, bottom
    // row first, 4 x width bytes a row.
    using Reader = std::function<void(uchar* pixels, const QRect& rect)>;

    explicit CanvasMirror(QSize size);

    // The pixels that a drawing within `rect` can have touched: those the
    // rectangle covers in part, and one more on every side.
    void markChanged(const QRectF& rect);
    void markAllChanged();
    // The whole canvas was cleared to `rgba` (each 0 to 1, stored as the
    // canvas stores them): the copy is cleared alike and needs no read.
    void markCleared(const std::array<float, 4>& rgba);

    // The copy, every changed part read back first. A null image for an
    // empty canvas or when memory runs out.
    const QImage& image(const Reader& read);
    // No copy could be made.
    bool isNull() const { return m_image.isNull(); }
    // The same copy for the owner to draw into, which writes what it draws
    // into the canvas too, so that it needs no reading back.
    QImage& imageToDrawInto(const Reader& read);

private:
    void readBack(const QRect& rect, const Reader& read);

    QImage m_image;
    ChangedCanvasParts m_changed;
    std::vector<uchar> m_block;
};

} // namespace inkpane
