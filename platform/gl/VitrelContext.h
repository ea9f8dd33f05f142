#pragma once

#include "platform/gl/VitrelFramebufferCache.h"
#include "platform/gl/VitrelOpenGLContext.h"

#include <QColor>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QOpenGLFunctions_3_3_Core;

namespace platform::gl {

class VitrelProgram;

// The OpenGL filter chains' shared image-processing context: the program's
// GL thread (GLThread) is its processing queue, and its context() the one
// filters are made in unless they are given their own. Keeps the chains'
// shader programs, one per pair of shader texts (programs are shared by the
// contexts of the share group), and their framebuffer cache. Made once; there
// is none when the machine has no OpenGL 3.3 context, and then every chain
// refuses its work.
class VitrelContext
{
public:
    // Null without OpenGL. Thread-safe.
    static VitrelContext* sharedImageProcessingContext();

    // Makes context() the one in use. Processing queue only.
    static void useImageProcessingContext();
    // Runs the block on the processing queue and waits for it; at once when
    // the caller is already on it. False, without running it, when there is
    // no OpenGL.
    static bool runSynchronouslyOnVideoProcessingQueue(const std::function<void()>& block);
    static bool isOnProcessingQueue();
    // Runs the block (which deletes GL objects) at once on the processing
    // queue, else queues it there; drops it when the queue has stopped.
    static void releaseOnProcessingQueue(std::function<void()> block);
    // The GL functions of the context in use. Processing queue only.
    static QOpenGLFunctions_3_3_Core* functions();

    // Clears colour (to `colour`) and depth of the bound framebuffer.
    // Processing queue only.
    static void clearFramebuffer(const QColor& colour);

    // The context set, or the processing queue's own one when none is.
    // Thread-safe.
    VitrelOpenGLContextPtr context() const;
    // Null puts the processing queue's own context back.
    void setContext(const VitrelOpenGLContextPtr& context);

    // The linked or unlinked program for the pair of texts, made on first
    // request and shared by everyone who asks for the same pair after.
    // Processing queue only.
    std::shared_ptr<VitrelProgram> programForVertexShaderString(const QString& vertexShader,
                                                                const QString& fragmentShader);

    VitrelFramebufferCache& framebufferCache() { return m_framebufferCache; }

    // A sampler object of the share group with nearest filtering both ways,
    // clamped to the edge, whatever the texture bound beside it asks; made
    // on first request. Processing queue only.
    unsigned nearestSampler();

    // One vertex attribute of a quad: four points of two floats each.
    struct QuadAttribute
    {
        int index;
        const float* values;
    };
    // Draws the four points of each attribute as a triangle strip from the
    // context in use's own buffer and vertex array (the core profile has no
    // client-side arrays; vertex arrays are not shared). Processing queue only.
    void drawQuad(const std::vector<QuadAttribute>& attributes);

    VitrelContext(const VitrelContext&) = delete;
    VitrelContext& operator=(const VitrelContext&) = delete;

private:
    VitrelContext() = default;

    std::mutex m_programsMutex;
    std::map<std::pair<QString, QString>, std::shared_ptr<VitrelProgram>> m_programs;
    VitrelFramebufferCache m_framebufferCache;
    unsigned m_nearestSampler = 0;
    mutable std::mutex m_contextMutex;
    VitrelOpenGLContextPtr m_context;
};

} // namespace platform::gl
