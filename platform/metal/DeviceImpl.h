#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/metal/Commands.h"
#include "platform/metal/Device.h"
#include "platform/metal/GLResources.h"
#include "platform/metal/ShaderPrograms.h"

#include <QHash>

#include <memory>

namespace platform::gl {
class GLThread;
}

namespace platform::metal {

struct Device::Impl
{
    // A new texture; null for an invalid format or a zero side. Without
    // `zeroed` the GPU copy is left undefined for an upload of the whole
    // texture that the caller posts at once.
    TexturePtr newTexture(const TextureDescriptor& descriptor, bool zeroed);

    // Runs the commands and waits until the GPU has done them. GL thread
    // only.
    void run(const std::vector<Command>& commands);
    // The program of `key`, linked from the stages on first use (and then
    // kept for the process); nothing on failure. GL thread only.
    std::optional<LinkedProgram> cached(const QString& key) const;
    std::optional<LinkedProgram> program(const QString& key, const std::vector<ShaderStage>& stages,
                                         QString* log);

    gl::GLThread* gl = nullptr;
    // Runs completion handlers and asynchronous results, in order.
    DispatchQueuePtr completion;
    // Programs by function name; read on any thread, filled on the GL one.
    platform::Guarded<QHash<QString, LinkedProgram>> programs;
    // Made on the GL thread on first use.
    std::unique_ptr<GLResources> resources;
};

} // namespace platform::metal
