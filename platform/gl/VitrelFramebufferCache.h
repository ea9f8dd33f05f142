#pragma once

#include "platform/gl/VitrelTextureOptions.h"

#include <QSize>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace platform::gl {

class VitrelFramebuffer;
using VitrelFramebufferPtr = std::shared_ptr<VitrelFramebuffer>;

// The filter chains' framebuffers that nobody holds, kept for reuse by size,
// texture options, whether they have a framebuffer object and, when they do,
// the context it belongs to. Part of the shared context
// (VitrelContext::framebufferCache). Thread-safe.
class VitrelFramebufferCache
{
public:
    // A framebuffer of the kind asked for, locked once for the caller: one
    // given back before, else a new one; one with a framebuffer object
    // belongs to the context in use on the processing queue. Null for a size
    // with a zero side or without OpenGL.
    VitrelFramebufferPtr fetchFramebufferForSize(QSize size, const VitrelTextureOptions& options = {},
                                                 bool onlyTexture = false);
    // Called by a framebuffer when its last lock goes.
    void returnFramebufferToCache(const VitrelFramebufferPtr& framebuffer);
    // Lets go of every framebuffer that nobody holds.
    void purgeAllUnassignedFramebuffers();
    // Lets go of those that belong to the context (which is going).
    void purgeFramebuffersOfContext(quint64 contextIdentifier);

private:
    using Key = std::tuple<int, int, VitrelTextureOptions, bool, quint64>;

    std::mutex m_mutex;
    std::multimap<Key, VitrelFramebufferPtr> m_unassigned;
};

} // namespace platform::gl
