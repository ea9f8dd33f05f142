#pragma once

#include "engine/decode/QVFrame.h"

#include "platform/gl/VitrelFramebuffer.h"
#include "platform/gl/VitrelPlaneTexture.h"
#include "platform/gl/VitrelTextureOptions.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace platform::gl {
class VitrelProgram;
}

namespace engine {

// Puts one decoded frame on the GPU for QVVitrelMovie: the three planes of a
// YUV 4:2:0 frame into plane textures, drawn by the movie's conversion
// program into `outputFramebuffer`, or a pixel buffer's pixels straight into
// a texture-only `outputFramebuffer`. A frame whose planes or rows are
// shorter than its size says is not uploaded (and logged): nothing past the
// end of its memory is read.
//
// Processing queue only (platform::gl::VitrelContext), except the accessors.
class QVYUVGLRenderer
{
public:
    QVYUVGLRenderer() = default;
    QVYUVGLRenderer(const QVYUVGLRenderer&) = delete;
    QVYUVGLRenderer& operator=(const QVYUVGLRenderer&) = delete;

    // Finds "s_texture_y", "s_texture_u" and "s_texture_v" in the program.
    void resolveUniforms(const std::shared_ptr<platform::gl::VitrelProgram>& program);
    // Uploads the frame (types YUVPlanes and PixelBufferPicture); false, with
    // no output framebuffer, when it cannot. A YUV frame's framebuffer is
    // left bound for drawing. A pixel buffer stays locked until
    // renderFinishedHandler runs.
    bool setFrame(const QVFramePtr& frame);
    // The YUV frame's three planes (luma, blue and red difference) in
    // texture-only framebuffers of the shared cache, each held once for the
    // caller; none when the frame has no planes to upload (logged). For
    // targets that convert as they sample; the output framebuffer stays.
    std::vector<platform::gl::VitrelFramebufferPtr> planeFramebuffers(const QVFramePtr& frame);
    // Binds plane i to texture unit i and points sampler i at it; false when
    // the last frame set put no planes up.
    bool prepareRender();

    const platform::gl::VitrelFramebufferPtr& outputFramebuffer() const { return m_outputFramebuffer; }
    const std::function<void()>& renderFinishedHandler() const { return m_renderFinishedHandler; }
    void setRenderFinishedHandler(std::function<void()> handler) { m_renderFinishedHandler = std::move(handler); }
    const platform::gl::VitrelTextureOptions& outputTextureOptions() const { return m_outputTextureOptions; }
    void setOutputTextureOptions(const platform::gl::VitrelTextureOptions& options) { m_outputTextureOptions = options; }

private:
    bool uploadPlanes(const QVFrame& frame);
    bool uploadPixelBuffer(const QVFrame& frame);

    std::shared_ptr<platform::gl::VitrelProgram> m_program;
    std::array<int, 3> m_samplers{-1, -1, -1};
    std::array<std::unique_ptr<platform::gl::VitrelPlaneTexture>, 3> m_planes;
    bool m_planesCurrent = false;
    platform::gl::VitrelFramebufferPtr m_outputFramebuffer;
    std::function<void()> m_renderFinishedHandler;
    platform::gl::VitrelTextureOptions m_outputTextureOptions;
};

} // namespace engine
