#pragma once

#include "platform/metal/Texture.h"

#include <QColor>
#include <QSize>

#include <memory>

namespace platform::metal {

// Draws a texture of the device for a view, inside an OpenGL context of the
// program's share group (an OffscreenGLWidget's): the viewport is cleared to the clear colour with the background colour laid over it, and
// the texture is drawn over that, fitted into the viewport with its
// proportions kept, centred, blended by its alpha. The texture must have been
// written by command buffers that have completed.
//
// Use on the thread of that context while it is current: initialize() in
// the widget's initializeGL, present() in its paintGL, release() before the
// context goes (the widget's destructor, with the context made current).
class TexturePresenter
{
public:
    TexturePresenter();
    ~TexturePresenter();
    TexturePresenter(const TexturePresenter&) = delete;
    TexturePresenter& operator=(const TexturePresenter&) = delete;

    // False when the drawing program does not build (logged).
    bool initialize();
    // `texture` may be none: then only the colours are drawn.
    void present(const TexturePtr& texture, QSize viewport, const QColor& clearColor,
                 const QColor& background);
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform::metal
