#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QRectF>
#include <QSizeF>

namespace engine {

// The blurred background behind a clip that does not fill the project's
// frame: the clip's picture blurred with a Gaussian, cropped to cover the
// container and handed to the transition node (slot 2 for the first layer,
// 3 for the second, when marked isBlurBackground).
//
// Kernel slots: texture 1 the input; buffer 0 the sample table (buffer2),
// 1 its count (buffer3), 2 the horizontal mirror flag (buffer4), 3 the
// vertical one (buffer5), 4 the clip rectangle (clipRectBufer). Every
// parameter change makes new buffers, so frames already encoded keep theirs.
// Its output keeps its own size (300 x 300 at load, setOutputSize), with a
// full mipmap chain. Used on the thread that drives the graph.
class QVMetalImageGaussianBlurFilter2 : public QVMetalImageOutput
{
public:
    using QVMetalImageOutput::renderToTextureAtTime;

    bool loadCPS() override;

    float blurRadius() const { return m_blurRadius; }
    // Rebuilds the sample table unless the radius is unchanged.
    void setBlurRadius(float radius);
    bool isHorizontalMirror() const { return m_isHorizontalMirror; }
    void setIsHorizontalMirror(bool mirror);
    bool isVerticalMirror() const { return m_isVerticalMirror; }
    void setIsVerticalMirror(bool mirror);
    // The part of the input shown, in normalised texture coordinates.
    QRectF clipRect() const { return m_clipRect; }
    void setClipRect(const QRectF& rect);
    // The frame the background must fill; a new input is clipped to cover it.
    QSizeF containerSize() const { return m_containerSize; }
    void setContainerSize(const QSizeF& size) { m_containerSize = size; }
    bool isFirstTexture() const override { return m_isFirstTexture; }
    void setIsFirstTexture(bool first) { m_isFirstTexture = first; }
    bool isBlurBackground() const override { return m_isBlurBackground; }
    void setIsBlurBackground(bool background) { m_isBlurBackground = background; }
    // The unblurred input of the last rendered frame.
    platform::metal::TexturePtr inputTexture() const { return m_inputTexture; }

    // Stores the input, then clips it to cover the container (kept as it was
    // when the container or the input is not a normal size).
    void setInputTexture1(const platform::metal::TexturePtr& texture) override;
    // A new mipmapped output texture of the size (each side truncated),
    // zero-filled; outputSize stays as it was.
    void setOutputSize(const QSizeF& size) override;
    // A new unmipmapped BGRA texture holding the CPU copy of the texture's
    // pixels; none for none.
    platform::metal::TexturePtr copyTexture(const platform::metal::TexturePtr& texture) const;

    MetalFences renderToTextureAtTime(const MediaTime& time, const MetalFences& fences,
                                      const MetalImageHander& hander) override;

    // The parameter buffers as the kernel gets them; none before their first
    // value (the table and its count until a radius other than 0).
    platform::metal::BufferPtr buffer2() const { return m_buffer2; }
    platform::metal::BufferPtr buffer3() const { return m_buffer3; }
    platform::metal::BufferPtr buffer4() const { return m_buffer4; }
    platform::metal::BufferPtr buffer5() const { return m_buffer5; }
    platform::metal::BufferPtr clipRectBufer() const { return m_clipRectBufer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    float m_blurRadius = 0;
    bool m_isHorizontalMirror = false;
    bool m_isVerticalMirror = false;
    QRectF m_clipRect{0, 0, 1, 1};
    QSizeF m_containerSize;
    bool m_isFirstTexture = false;
    bool m_isBlurBackground = false;
    platform::metal::TexturePtr m_inputTexture;
    platform::metal::BufferPtr m_buffer2;
    platform::metal::BufferPtr m_buffer3;
    platform::metal::BufferPtr m_buffer4;
    platform::metal::BufferPtr m_buffer5;
    platform::metal::BufferPtr m_clipRectBufer;
};

} // namespace engine
