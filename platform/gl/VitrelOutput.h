#pragma once

#include "platform/gl/VitrelFramebuffer.h"
#include "platform/gl/VitrelInput.h"
#include "platform/gl/VitrelTextureOptions.h"

#include <QImage>

#include <mutex>
#include <vector>

namespace platform::gl {

// The base of every source and filter of the OpenGL chains: the targets it
// feeds, each at a texture index, and the framebuffer of its last picture.
// The target list is thread-safe; pictures travel on the processing queue
// (VitrelContext). An output holds its targets strongly.
class VitrelOutput
{
public:
    virtual ~VitrelOutput() = default;

    virtual std::vector<VitrelInputPtr> targets() const;
    // Texture index of each target, in the order of targets().
    virtual std::vector<int> targetTextureIndices() const;
    // At the index the target offers (nextAvailableTextureIndex).
    virtual void addTarget(const VitrelInputPtr& target);
    virtual void addTarget(const VitrelInputPtr& target, int textureLocation);
    virtual void removeTarget(const VitrelInputPtr& target);
    virtual void removeAllTargets();

    // The context of the first target, asked in turn; null without targets.
    virtual VitrelOpenGLContextPtr openGLContext() const;
    // Places a filter's drawing in a context; sources keep the one they were
    // made in.
    virtual void setOpenGLContext(const VitrelOpenGLContextPtr&) {}

    VitrelTextureOptions outputTextureOptions() const;
    void setOutputTextureOptions(const VitrelTextureOptions& options);

    virtual VitrelFramebufferPtr framebufferForOutput() const;
    // Keeps the next picture's framebuffer held for imageFromCurrentFramebuffer.
    virtual void useNextFrameForImageCapture();
    // The picture kept by useNextFrameForImageCapture, upright, and lets it
    // go; a null image when none was kept.
    virtual QImage imageFromCurrentFramebuffer();

protected:
    // The targets a picture goes to: all, or those that read an RGB picture
    // (a source that hands planes to the others).
    enum class Receivers { All, PictureReaders };

    // Tells every receiving target the size and framebuffer of a new
    // picture, lets go of this output's own hold on it unless `keepHold` or a
    // capture asks for it, then tells those targets that it is ready. Nothing
    // for a null framebuffer. Processing queue only.
    void informTargets(const VitrelFramebufferPtr& framebuffer, QSize size, const VitrelFrameTime& time,
                       bool keepHold = false, Receivers receivers = Receivers::All);
    void setFramebufferForOutput(const VitrelFramebufferPtr& framebuffer);

private:
    struct Target
    {
        VitrelInputPtr input;
        int textureIndex;
    };

    mutable std::mutex m_mutex;
    std::vector<Target> m_targets;
    VitrelTextureOptions m_outputTextureOptions;
    VitrelFramebufferPtr m_outputFramebuffer;
    bool m_usingNextFrameForImageCapture = false;
    VitrelFramebufferPtr m_capturedFramebuffer;
};

} // namespace platform::gl
