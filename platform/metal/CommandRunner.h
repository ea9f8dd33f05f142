#pragma once

#include "platform/metal/Commands.h"

class QOpenGLFunctions_4_3_Core;

namespace platform::gl {
class GLThread;
}

namespace platform::metal {

class GLResources;

// Runs one command buffer's commands on the GL thread, in order: compute
// dispatches with a memory barrier after each, blits, and render passes
// drawn with row 0 of the target at the top. GL thread only.
class CommandRunner
{
public:
    CommandRunner(GLResources& resources, gl::GLThread& thread);

    void run(const std::vector<Command>& commands);

    void operator()(const DispatchCommand& command);
    void operator()(const BarrierCommand& command);
    void operator()(const SynchronizeCommand& command);
    void operator()(const CopyCommand& command);
    void operator()(const BeginRenderCommand& command);
    void operator()(const DrawCommand& command);
    void operator()(const EndRenderCommand& command);

private:
    // What is synchronised in the buffer under way, and when.
    struct Synchronisation
    {
        const Texture* texture;
        std::size_t level;
        std::size_t lastCommand;
    };

    // Before a command writes the texture: keeps the pictures of its levels
    // that wait to be read, unless they are synchronised again later in
    // this buffer, which no reader can look into.
    void aboutToWrite(const TexturePtr& texture) const;
    void bindSampledTextures(const std::vector<TextureBinding>& textures);
    // Empties the texture units and buffer bindings a pass leaves unset, so
    // that its kernel reads them as empty, never as what an earlier pass
    // bound there.
    void unbindUnusedSlots(const DispatchCommand& command);
    void useProgram(unsigned program);

    GLResources& m_resources;
    gl::GLThread& m_thread;
    QOpenGLFunctions_4_3_Core* f;
    unsigned m_program = 0;
    std::vector<Synchronisation> m_synchronisations;
    std::size_t m_command = 0;
    // The render pass under way; its attachment is null when there is no
    // target to draw into.
    std::optional<RenderPassColorAttachment> m_pass;
    bool m_flipped = false;
};

} // namespace platform::metal
