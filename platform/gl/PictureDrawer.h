#pragma once

#include "platform/gl/TextureQuad.h"

#include <QRectF>
#include <QSize>

#include <array>

namespace platform::gl {

// Draws pictures that live in memory (rows of any length) into the bound
// framebuffer: each picture is copied into textures of the drawer's own,
// then drawn onto a rectangle. Every call needs the context that created
// the drawer current; release() before it goes.
class PictureDrawer
{
public:
    void create();
    void release();

    // Clears the whole framebuffer to transparent black.
    void clear();
    // `place` in the coordinates of `target` (origin top left), the size of
    // the whole framebuffer in those units. BGRA, 8 bits a channel.
    void draw(const unsigned char* bgra, QSize size, int bytesPerRow, const QRectF& place, QSizeF target);
    // Limited-range YUV 4:2:0 in three planes (Y, U, V), as decoders give
    // it: uploaded as it is, 1.5 bytes a pixel where BGRA takes 4, and
    // converted to RGB as it is drawn.
    void drawYuv420(const std::array<const unsigned char*, 3>& planes, const std::array<int, 3>& bytesPerRow,
                    QSize size, const QRectF& place, QSizeF target);

private:
    // A texture that takes pictures of one layout, resized as they change.
    class Texture
    {
    public:
        void create();
        void release();
        // False for a picture it cannot take.
        bool upload(const unsigned char* pixels, QSize size, int bytesPerRow, int bytesPerPixel);
        unsigned id() const { return m_id; }

    private:
        unsigned m_id = 0;
        QSize m_size;
    };

    TextureQuad m_bgraQuad;
    TextureQuad m_yuvQuad;
    Texture m_bgra;
    std::array<Texture, 3> m_yuv;
};

} // namespace platform::gl
