#pragma once

#include <memory>

class QOpenGLContext;

namespace platform::gl {

// Marks how far the processing queue's drawing has gone, so that another
// context of the share group reads a picture only once it is drawn, while
// the queue goes on with its next work instead of waiting for the drawing
// itself.
//
// Made on the processing queue (VitrelContext), which it flushes; waited on
// from any thread with a current context; the sync object goes on the
// processing queue once no one holds the fence.
class VitrelDrawnFence
{
public:
    // Null without a current context.
    static std::shared_ptr<VitrelDrawnFence> afterDrawingSoFar();

    ~VitrelDrawnFence();
    VitrelDrawnFence(const VitrelDrawnFence&) = delete;
    VitrelDrawnFence& operator=(const VitrelDrawnFence&) = delete;

    // Returns once everything drawn before the fence is finished; false when
    // that did not come within `timeoutMs` (the caller draws what there is).
    // `context` is current on the calling thread.
    bool waitUntilDrawn(QOpenGLContext* context, int timeoutMs = 1000) const;

private:
    explicit VitrelDrawnFence(void* sync) : m_sync(sync) {}

    void* m_sync = nullptr;
};

} // namespace platform::gl
