#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace app {

// The painted part of a picture: the smallest rectangle that holds every
// pixel whose alpha is not zero, and that part cut out. Rectangles are in
// the picture's pixel grid with the origin at the top left. A picture
// without alpha is painted everywhere; one with no painted pixel, and no
// picture, give no image and a zero rectangle.
//
// The other way, a cut-out part goes back into a clear picture of the whole
// size at the rectangle it was cut from, so that cutting a picture out and
// putting it back gives the same picture.
//
// Plain value; any thread.
class ImageClipManager
{
public:
    static ImageClipManager clipImageWithImage(const QImage& image);
    // The whole picture of `fullImageSize` pixels with `clipImage` drawn into
    // `clipRect` (scaled when their sizes differ) and clear elsewhere, at the
    // part's pixels per point. No part, or a zero rectangle, gives a clear
    // picture; a size without area gives none.
    static ImageClipManager fullImageWithClipImage(const QImage& clipImage, const QRect& clipRect,
                                                   const QSize& fullImageSize);

    const QImage& clipImage() const { return m_clipImage; }
    const QRect& clipRect() const { return m_clipRect; }
    const QImage& fullImage() const { return m_fullImage; }

private:
    QImage m_clipImage;
    QRect m_clipRect;
    QImage m_fullImage;
};

} // namespace app
