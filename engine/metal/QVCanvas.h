#pragma once

#include "engine/metal/ViewGeometry.h"
#include "platform/metal/CommandBuffer.h"
#include "platform/metal/CommandEncoders.h"
#include "platform/metal/Device.h"
#include "platform/metal/Texture.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <memory>

namespace engine {

// The surface on which export lays the overlays of a frame (subtitles, text
// images, image sources): textured rectangles drawn with 4x multisampling
// into `texture` and resolved after every draw into `outputTexture`, a BGRA
// texture of the canvas size for later passes to read (a blit's synchronise
// brings its CPU copy up to date).
//
// A frame: clear(), any number of drawWithTexture(...) calls (each its own
// render pass, committed and awaited), commit(), then read outputTexture.
// Drawn by one thread at a time (export's queue), never the GL thread; made
// through create() and shared with the draw objects that draw on it.
class QVCanvas : public std::enable_shared_from_this<QVCanvas>
{
public:
    // A canvas of the size, each side truncated toward zero; null without a
    // device. A side below one pixel gives a canvas without textures, on
    // which nothing is drawn.
    static std::shared_ptr<QVCanvas> create(const QSizeF& size);

    // Makes both textures transparent black. The clearing pass is committed
    // without waiting; later draws on the same queue run after it.
    void clear();
    // Opens one draw: a render pass on the current command buffer (made when
    // there is none) that loads what earlier draws left in `texture` and
    // resolves into outputTexture, viewport the whole canvas, depth -1 to 1.
    // Called by the draw objects. Null when the canvas has no textures.
    platform::metal::RenderCommandEncoder* prepareRender();
    // Commits the current command buffer and waits until it has run; nothing
    // without one.
    void commit();
    // Draws the texture into the frame (canvas pixels, origin at the bottom
    // left) through a new draw object: filled or fitted, turned by `rotate`
    // degrees counter-clockwise about the anchor, with the opacity and the
    // mirror bits (0 horizontal, 1 vertical). Done on the GPU when it returns.
    void drawWithTexture(const platform::metal::TexturePtr& texture, const QPointF& anchor,
                         const QRectF& frame, float rotate, float alpha, std::int64_t mirrorType,
                         bool isFill);

    platform::metal::CommandQueuePtr commandQueue() const { return m_commandQueue; }
    platform::metal::CommandBufferPtr commandBuffer() const { return m_commandBuffer; }
    platform::metal::RenderCommandEncoder* encoder() const { return m_encoder; }
    platform::metal::TexturePtr texture() const { return m_texture; }
    platform::metal::RenderPassDescriptorPtr renderDescr() const { return m_renderDescr; }
    QSizeF size() const { return m_size; }
    platform::metal::TexturePtr outputTexture() const { return m_outputTexture; }
    // Plain geometry of frame (0, 0, width, height): the coordinate space in
    // which draw objects place their rectangles.
    const ViewGeometry& view() const { return m_view; }

    QVCanvas(const QVCanvas&) = delete;
    QVCanvas& operator=(const QVCanvas&) = delete;

private:
    explicit QVCanvas(platform::metal::DevicePtr device);
    void initWithSize(const QSizeF& size);
    void attachTargets(platform::metal::LoadAction loadAction);

    platform::metal::DevicePtr m_device;
    platform::metal::CommandQueuePtr m_commandQueue;
    platform::metal::CommandBufferPtr m_commandBuffer;
    platform::metal::RenderCommandEncoder* m_encoder = nullptr;
    platform::metal::TexturePtr m_texture;
    platform::metal::RenderPassDescriptorPtr m_renderDescr;
    QSizeF m_size;
    platform::metal::TexturePtr m_outputTexture;
    ViewGeometry m_view;
};

} // namespace engine
