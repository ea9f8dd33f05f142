#pragma once

#include "platform/gl/TextureQuad.h"

#include <QRectF>
#include <QSize>

namespace platform::gl {

// Draws pictures that live in memory as BGRA (8 bits a channel, rows of any
// length) into the bound framebuffer: each picture is copied into a texture
// of the drawer's own, then drawn onto a rectangle. Every call needs the
// context that created the drawer current; release() before it goes.
class BgraPictureDrawer
{
public:
    void create();
    void release();

    // Clears the whole framebuffer to transparent black.
    void clear();
    // `place` in the coordinates of `target` (origin top left), the size of
    // the whole framebuffer in those units.
    void draw(const unsigned char* bgra, QSize size, int bytesPerRow, const QRectF& place, QSizeF target);

private:
    TextureQuad m_quad;
    unsigned m_texture = 0;
    QSize m_textureSize;
};

} // namespace platform::gl
