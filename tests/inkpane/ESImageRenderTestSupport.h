#pragma once

#include "ESImageRenderBlendReference.h"

#include "context/ESContext.h"
#include "inkpane/LPTypes.h"
#include "render/ESImageRender.h"
#include "render/utilities/GLFunctions.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

// A drawing context with a canvas renderer wired as the drawing view wires
// it (line layer on unit 4, sub-line layer on unit 5, background on unit 3),
// and ways to fill its targets with known pixels. Pixels are given and read
// with y downwards, premultiplied RGBA bytes.
namespace esimagerendertest {

using PixelFunction = std::function<imagerenderreference::Rgba(int x, int y)>;

class Canvas
{
public:
    Canvas(int width, int height)
        : m_width(width)
        , m_height(height)
    {
        if (!m_context.createBufferWithSize(QSizeF(width, height)))
            return;
        m_render = inkpane::ESBaseRender::initWithBufferSize<inkpane::ESImageRender>(QSizeF(width, height));
        if (!m_render)
            return;
        m_render->setLineTextureID(m_context.lineTexture(), GL_TEXTURE4);
        m_render->setSubLineTextureID(m_context.subLineTexture(), GL_TEXTURE5);
    }

    bool isValid() const { return m_render != nullptr; }
    inkpane::ESContext& context() { return m_context; }
    inkpane::ESImageRender& render() { return *m_render; }

    void fillCanvas(const PixelFunction& pixel)
    {
        m_context.beginRenderForType(0);
        inkpane::GLFunctions* f = inkpane::gl();
        GLint canvas = 0;
        f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &canvas);
        GLuint texture = 0, framebuffer = 0;
        f->glGenTextures(1, &texture);
        f->glActiveTexture(GL_TEXTURE0);
        f->glBindTexture(GL_TEXTURE_2D, texture);
        const std::vector<unsigned char> bytes = framebufferRows(pixel);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        f->glGenFramebuffers(1, &framebuffer);
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        f->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        f->glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        f->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(canvas));
        f->glDeleteFramebuffers(1, &framebuffer);
        f->glDeleteTextures(1, &texture);
    }

    void fillLineLayer(const PixelFunction& pixel) { fillTexture(m_context.lineTexture(), pixel); }
    void fillSubLineLayer(const PixelFunction& pixel) { fillTexture(m_context.subLineTexture(), pixel); }

    // The canvas as it stands becomes the background texture, as the drawing
    // view keeps it before a stroke.
    void keepCanvasAsBackground()
    {
        m_context.beginRenderForType(0);
        m_render->updateBGTextureAtPos(GL_TEXTURE3);
    }

    // Composes the whole line layer onto the canvas in the blend type, as the
    // drawing view composes a dirty box: one point at its centre, mirrored
    // vertically, with hardware blending set to replace. False when the
    // type's program could not be made.
    bool composeWholeLayer(int blendType)
    {
        m_context.beginRenderForType(0);
        m_context.setBlendModelForType(2);
        m_render->setBlendType(blendType);
        if (m_render->blendType() != blendType)
            return false;
        m_render->setFlipY(true);
        m_render->setRoundness(double(m_height) / m_width);
        inkpane::LPPoint point;
        point.position = {m_width / 2.f, m_height / 2.f};
        point.size = float(m_width);
        m_render->drawPoints(&point, 1);
        m_context.finishRender();
        return true;
    }

    // The canvas, top row first.
    QImage readCanvas() { return m_context.imageForType(0); }

private:
    // Bottom-up rows, as textures and framebuffers hold them.
    std::vector<unsigned char> framebufferRows(const PixelFunction& pixel) const
    {
        std::vector<unsigned char> bytes(size_t(m_width) * m_height * 4);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const imagerenderreference::Rgba colour = pixel(x, y);
                unsigned char* out = &bytes[(size_t(m_height - 1 - y) * m_width + x) * 4];
                for (int c = 0; c < 4; ++c)
                    out[c] = static_cast<unsigned char>(colour[c]);
            }
        }
        return bytes;
    }

    void fillTexture(GLuint texture, const PixelFunction& pixel)
    {
        inkpane::GLFunctions* f = inkpane::gl();
        f->glActiveTexture(GL_TEXTURE0);
        f->glBindTexture(GL_TEXTURE_2D, texture);
        f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const std::vector<unsigned char> bytes = framebufferRows(pixel);
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        f->glBindTexture(GL_TEXTURE_2D, 0);
    }

    int m_width;
    int m_height;
    inkpane::ESContext m_context;
    std::unique_ptr<inkpane::ESImageRender> m_render;
};

} // namespace esimagerendertest
