#pragma once

#include "platform/metal/Commands.h"

#include <array>
#include <map>

class QOpenGLFunctions_4_3_Core;

namespace platform::metal {

// The GL objects command buffers run with, each made on first use: sampler
// objects by description, one storage buffer per binding point (refilled
// from its Buffer's contents for each pass), the empty vertex array a core
// profile draw needs, and the framebuffers of render passes. GL thread only.
class GLResources
{
public:
    static constexpr unsigned kStorageBindings = 16;

    explicit GLResources(QOpenGLFunctions_4_3_Core* functions);

    // The sampler object of the state; null: linear filtering, clamped to
    // the edge.
    unsigned sampler(const SamplerState* state);
    // Fills the binding's storage buffer with the buffer's contents from
    // its offset on, and binds it.
    void bindStorage(const BufferBinding& binding);
    unsigned emptyVertexArray();
    unsigned renderFramebuffer();
    unsigned resolveFramebuffer();
    // How many image units the driver has.
    unsigned imageUnits() const { return m_imageUnits; }

private:
    QOpenGLFunctions_4_3_Core* f;
    std::map<unsigned, unsigned> m_samplers;
    std::array<unsigned, kStorageBindings> m_storage{};
    unsigned m_vertexArray = 0;
    unsigned m_renderFramebuffer = 0;
    unsigned m_resolveFramebuffer = 0;
    unsigned m_imageUnits = 0;
};

} // namespace platform::metal
