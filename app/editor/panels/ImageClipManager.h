#pragma once

#include <QImage>
#include <QRect>

namespace app {

// The painted part of a picture: the smallest rectangle that holds every
// pixel whose alpha is not zero, and that part cut out. Rectangles are in
// the picture's pixel grid with the origin at the top left. A picture
// without alpha is painted everywhere; one with no painted pixel, and no
// picture, give no image and a zero rectangle.
//
// Plain value; any thread.
class ImageClipManager
{
public:
    static ImageClipManager clipImageWithImage(const QImage& image);

    const QImage& clipImage() const { return m_clipImage; }
    const QRect& clipRect() const { return m_clipRect; }

private:
    QImage m_clipImage;
    QRect m_clipRect;
};

} // namespace app
