#pragma once

#include "platform/media/PixelBuffer.h"
#include "platform/metal/Buffer.h"
#include "platform/metal/CommandBuffer.h"
#include "platform/metal/PipelineState.h"
#include "platform/metal/Texture.h"
#include "platform/metal/TextureCache.h"

#include <QSizeF>

#include <memory>

namespace engine {

// Turns one two-plane 4:2:0 pixel buffer (a luma plane and an interleaved
// chroma plane) into a BGRA texture with one compute pass. Not a node of the
// filter graph: its owner drives it step by step, per frame
// setOutputSize (optional), loadTextureFormPixelBuffer, process, then reads
// outputTexture.
//
// Owned by one owner (the render pipeline keeps one per filter manager); all
// calls of one converter come from one thread at a time, never the GL thread.
class QVMetalImagePixelBufferYUV2RGBFilter
{
public:
    // The conversion matrix, three columns of four floats (the fourth zero):
    // R = Y + 1.4 V, G = Y - 0.343 U - 0.711 V, B = Y + 1.765 U.
    static constexpr std::size_t kMatrixLength = 48;
    // Sides above this are scaled down when the first buffer sizes the output.
    static constexpr int kMaximumSide = 2000;

    // Null when there is no device or the kernel "kCVPixelBufferYUV2RGBFilter"
    // does not build.
    static std::unique_ptr<QVMetalImagePixelBufferYUV2RGBFilter> create();
    // The output size a first buffer of that luma size gives: when a side
    // exceeds 2000, s = min(2000 / width, 2000 / height) in single precision
    // and each side the single-precision product with s, truncated.
    static QSizeF outputSizeForPlaneSize(int width, int height);

    // Makes a new zero-filled output of the size (each side truncated); a
    // size with a side below one pixel does nothing.
    void setOutputSize(const QSizeF& size);
    // Uploads the buffer's planes for the next process(). Sizes the output
    // from the buffer when there is no output yet (sides above 2000 pixels
    // scaled down, keeping the ratio). A buffer that is not NV12 with both
    // planes in memory, or whose planes do not upload, leaves no planes:
    // false, logged.
    bool loadTextureFormPixelBuffer(const platform::media::PixelBufferPtr& pixelBuffer);
    // Converts the loaded planes into outputTexture and returns once the
    // result is on the GPU and in the texture's CPU copy. Without planes or
    // an output nothing is converted and the output keeps what it held: false,
    // logged.
    bool process();

    platform::metal::TexturePtr yTexure() const { return m_yTexure; }
    platform::metal::TexturePtr uvTexture() const { return m_uvTexture; }
    platform::metal::BufferPtr buffer() const { return m_buffer; }
    platform::metal::ComputePipelineStatePtr cps() const { return m_cps; }
    platform::metal::TextureCachePtr textureCache() const { return m_textureCache; }
    platform::metal::CommandQueuePtr commandQueue() const { return m_commandQueue; }
    platform::metal::TexturePtr outputTexture() const { return m_outputTexture; }
    QSizeF outputSize() const { return m_outputSize; }

    ~QVMetalImagePixelBufferYUV2RGBFilter();
    QVMetalImagePixelBufferYUV2RGBFilter(const QVMetalImagePixelBufferYUV2RGBFilter&) = delete;
    QVMetalImagePixelBufferYUV2RGBFilter& operator=(const QVMetalImagePixelBufferYUV2RGBFilter&) = delete;

private:
    QVMetalImagePixelBufferYUV2RGBFilter(platform::metal::DevicePtr device,
                                         platform::metal::ComputePipelineStatePtr cps);
    void clearPlanes();

    platform::metal::DevicePtr m_device;
    platform::metal::TexturePtr m_yTexure;
    platform::metal::TexturePtr m_uvTexture;
    platform::metal::BufferPtr m_buffer;
    platform::metal::ComputePipelineStatePtr m_cps;
    platform::metal::TextureCachePtr m_textureCache;
    platform::metal::CommandQueuePtr m_commandQueue;
    platform::metal::TexturePtr m_outputTexture;
    QSizeF m_outputSize;
};

} // namespace engine
