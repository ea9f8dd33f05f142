#pragma once

#include "engine/metal/ViewGeometry.h"
#include "platform/metal/Buffer.h"
#include "platform/metal/Device.h"
#include "platform/metal/PipelineState.h"
#include "platform/metal/Texture.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class QVCanvas;

// Draws one texture as a quad on a QVCanvas. The canvas makes one for every
// drawWithTexture(...) and sets, in this order: texture, canvas, fill flag,
// anchor, frame, rotation (which places the corners, so it comes after the
// others), opacity, mirror bits; then render(). Used by one thread at a
// time, never the GL thread.
class QVDrawObject
{
public:
    // One corner as the vertex function reads it (32 bytes): position in
    // normalised device coordinates (x, y, 0, 1), texture coordinate with
    // (0, 0) at the texture's top left, 8 bytes of padding.
    struct Vertex
    {
        float position[4];
        float textureCoordinate[2];
        float padding[2];
    };
    static_assert(sizeof(Vertex) == 32);

    // Builds the pipeline from "QVDrawObject_vertex_func" and
    // "QVDrawObject_fragment_func" (4 samples, BGRA, premultiplied
    // source-over blending); opacity 1 and mirror bits 0 until set. Null
    // without a device or a pipeline.
    static std::unique_ptr<QVDrawObject> create();

    void setTexture(platform::metal::TexturePtr texture) { m_texture = std::move(texture); }
    void setCanvas(std::shared_ptr<QVCanvas> canvas) { m_canvas = std::move(canvas); }
    // True: the texture is stretched over the frame. False: it is fitted
    // inside it keeping its ratio, centred.
    void setIsFill(bool isFill) { m_placement.isFill = isFill; }
    // The pivot of the rotation, as fractions of the fitted size measured
    // from the frame's origin ((0.5, 0.5) is the frame's middle when filled).
    void setAnchor(const QPointF& anchor) { m_placement.anchor = anchor; }
    // Canvas pixels, origin at the bottom left, y upward.
    void setFrame(const QRectF& frame) { m_placement.frame = frame; }
    // Degrees, counter-clockwise. Places the four corners (no corners for a
    // frame that is not a proper rectangle, or without a texture or canvas).
    void setRotate(float rotate);
    // Writes the opacity into a new 4-byte buffer.
    void setAlpha(float alpha);
    // Bit 0 mirrors horizontally, bit 1 vertically; each flag goes into a new
    // 1-byte buffer as 0 or 1.
    void setMirrorType(std::int64_t mirrorType);
    // Encodes the quad on the canvas and commits it; returns once the GPU has
    // drawn it. Nothing for a frame that is not a proper rectangle.
    void render();

    platform::metal::TexturePtr texture() const { return m_texture; }
    std::shared_ptr<QVCanvas> canvas() const { return m_canvas; }
    bool isFill() const { return m_placement.isFill; }
    QPointF anchor() const { return m_placement.anchor; }
    QRectF frame() const { return m_placement.frame; }
    float rotate() const { return m_placement.rotate; }
    float alpha() const { return m_alpha; }
    std::int64_t mirrorType() const { return m_mirrorType; }
    platform::metal::RenderPipelineStatePtr rps() const { return m_rps; }
    platform::metal::BufferPtr vertexBuffer() const { return m_vertexBuffer; }
    platform::metal::BufferPtr alphaBuffer() const { return m_alphaBuffer; }
    platform::metal::BufferPtr horizontalMirrorBuffer() const { return m_horizontalMirrorBuffer; }
    platform::metal::BufferPtr verticalMirrorBuffer() const { return m_verticalMirrorBuffer; }

    // Where a texture of `textureSize` lands on a canvas whose view is
    // `canvasView`: its four corners in strip order (top left, bottom left,
    // top right, bottom right) in normalised device coordinates of the
    // canvas, with their texture coordinates. Fitted inside the frame (scale
    // k = min of the frame's and the texture's side ratios, in single
    // precision, centred) or filled; each corner q, relative to the frame's
    // origin, turned about A = (fitted width x anchor.x, fitted height x
    // anchor.y) to A + R(rotate)(q - A). None for a frame that is not a
    // proper rectangle.
    struct Placement
    {
        QRectF frame;
        QPointF anchor;
        float rotate = 0;
        bool isFill = false;
    };
    static std::optional<std::array<Vertex, 4>> corners(const Placement& placement, const QSizeF& textureSize,
                                                        const ViewGeometry& canvasView);

private:
    QVDrawObject(platform::metal::DevicePtr device, platform::metal::RenderPipelineStatePtr rps);

    platform::metal::DevicePtr m_device;
    platform::metal::RenderPipelineStatePtr m_rps;
    platform::metal::TexturePtr m_texture;
    std::shared_ptr<QVCanvas> m_canvas;
    Placement m_placement;
    float m_alpha = 0;
    std::int64_t m_mirrorType = 0;
    platform::metal::BufferPtr m_vertexBuffer;
    platform::metal::BufferPtr m_alphaBuffer;
    platform::metal::BufferPtr m_horizontalMirrorBuffer;
    platform::metal::BufferPtr m_verticalMirrorBuffer;
};

} // namespace engine
