#pragma once

#include "platform/gl/VitrelFrameTime.h"
#include "platform/gl/VitrelOpenGLContext.h"

#include <QSize>

#include <memory>

namespace platform::gl {

class VitrelFramebuffer;
using VitrelFramebufferPtr = std::shared_ptr<VitrelFramebuffer>;

// What a filter, group or view offers as the target of an output. An output
// tells each of its targets, at the texture index it was added with, the size
// and framebuffer of a new picture, then that the picture is ready. All three
// calls come on the processing queue (VitrelContext). A target that keeps the
// framebuffer locks it and unlocks it when it is done with it.
class VitrelInput
{
public:
    virtual ~VitrelInput() = default;

    virtual void setInputSize(QSize size, int textureIndex) = 0;
    virtual void setInputFramebuffer(const VitrelFramebufferPtr& framebuffer, int textureIndex) = 0;
    virtual void newFrameReadyAtTime(const VitrelFrameTime& time, int textureIndex) = 0;

    // The texture index an output added without a location feeds: the first
    // that no output was added at.
    virtual int nextAvailableTextureIndex() const { return 0; }
    // Told by an output that adds this target at an index.
    virtual void claimTextureIndex(int) {}

    // Takes a YUV 4:2:0 picture as its three planes, converting as it
    // samples them, rather than an RGB picture: the luma plane at its texture
    // index, the blue and red difference planes at the next two.
    virtual bool takesPlanes() const { return false; }

    // The context this target draws in, as the filters before it ask it:
    // a view answers its own, a filter that of its first target. Thread-safe.
    virtual VitrelOpenGLContextPtr openGLContext() const { return nullptr; }
};

using VitrelInputPtr = std::shared_ptr<VitrelInput>;

} // namespace platform::gl
