#pragma once

#include "context/ESContext.h"
#include "render/utilities/GLFunctions.h"
#include "support/QtApp.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSizeF>

#include <gtest/gtest.h>

#include <memory>

// Drawing contexts for the tests of the GL classes. On the X display a 3.2
// core context must come up; elsewhere (Qt's offscreen platform) the tests
// that need one skip.
namespace escontexttest {

inline std::unique_ptr<inkpane::ESContext> makeContext(const QSizeF& size)
{
    auto context = std::make_unique<inkpane::ESContext>();
    if (!context->createBufferWithSize(size))
        return nullptr;
    return context;
}

// Fills a block of the bound target with one colour, the block given in
// framebuffer rows (bottom-up), without any code under test.
inline void fillFramebufferBlock(const QRect& block, const QColor& colour)
{
    inkpane::GLFunctions* f = inkpane::gl();
    f->glEnable(GL_SCISSOR_TEST);
    f->glScissor(block.x(), block.y(), block.width(), block.height());
    f->glClearColor(colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF());
    f->glClear(GL_COLOR_BUFFER_BIT);
    f->glDisable(GL_SCISSOR_TEST);
}

// The RGBA texels of level 0 of a texture, bottom row first.
inline QImage textureTexels(GLuint texture)
{
    inkpane::GLFunctions* f = inkpane::gl();
    f->glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0;
    GLint height = 0;
    f->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    f->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    QImage texels(width, height, QImage::Format_RGBA8888_Premultiplied);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.bits());
    return texels;
}

// True when, within `area` of `image`, the pixels of `block` are `inside`
// and all others `outside`.
inline bool onlyBlockIs(const QImage& image, const QRect& area, const QRect& block, const QColor& inside,
                        const QColor& outside)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != (block.contains(x, y) ? inside : outside))
                return false;
    return true;
}

} // namespace escontexttest

// Makes `name`, a context with buffers of `size`; fails on the X display when
// it cannot, skips elsewhere.
#define ESCONTEXT_REQUIRE(name, size)                                                                        \
    auto name = escontexttest::makeContext(size);                                                            \
    if (!name && !vdtest::hasDisplay())                                                                      \
        GTEST_SKIP() << "no OpenGL 3.2 core context here";                                                   \
    ASSERT_NE(name, nullptr)
