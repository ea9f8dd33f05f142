#pragma once

#include "platform/gl/VitrelInput.h"
#include "platform/gl/VitrelOutput.h"

#include <memory>

namespace platform::gl {

// Keeps the last picture a chain gave and hands it on, at once and again
// whenever asked, so that a picture which has not changed reaches new
// targets without its chain drawing it again. It holds the framebuffer
// (one lock) until the next picture or its own end.
//
// Processing queue only (VitrelContext), like the pictures it passes on.
class VitrelHeldPicture : public VitrelOutput, public VitrelInput
{
public:
    VitrelHeldPicture() = default;
    ~VitrelHeldPicture() override;
    VitrelHeldPicture(const VitrelHeldPicture&) = delete;
    VitrelHeldPicture& operator=(const VitrelHeldPicture&) = delete;

    // Whether a picture has arrived.
    bool holdsPicture() const { return m_framebuffer != nullptr; }
    // Hands the kept picture to the targets; false when none has arrived.
    bool handOn();

    void setInputSize(QSize size, int textureIndex) override;
    void setInputFramebuffer(const VitrelFramebufferPtr& framebuffer, int textureIndex) override;
    void newFrameReadyAtTime(const VitrelFrameTime& time, int textureIndex) override;
    VitrelOpenGLContextPtr openGLContext() const override { return VitrelOutput::openGLContext(); }

private:
    VitrelFramebufferPtr m_framebuffer;
    QSize m_size;
    VitrelFrameTime m_time;
};

} // namespace platform::gl
