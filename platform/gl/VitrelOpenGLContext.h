#pragma once

#include <QtGlobal>

#include <memory>

class QOpenGLContext;
class QOpenGLFunctions_3_3_Core;

namespace platform::gl {

class VitrelOpenGLContext;
using VitrelOpenGLContextPtr = std::shared_ptr<VitrelOpenGLContext>;

// An OpenGL context the filter chains can be placed in: a core context in
// Qt's share group, used on the processing queue (the GL thread) only, on that
// thread's surface. Textures and programs are shared by all such contexts;
// framebuffer objects and vertex arrays belong to the one they were made in.
//
// Made and let go from any thread; the GL context itself is made, used and
// destroyed on the processing queue.
class VitrelOpenGLContext : public std::enable_shared_from_this<VitrelOpenGLContext>
{
public:
    // A new context; null without OpenGL or when the driver refuses one.
    static VitrelOpenGLContextPtr create();
    // The processing queue's own context, which every piece of work on it
    // starts with; null without OpenGL.
    static VitrelOpenGLContextPtr defaultContext();
    // The context in use on the processing queue. Processing queue only.
    static VitrelOpenGLContext* currentContext();

    ~VitrelOpenGLContext();
    VitrelOpenGLContext(const VitrelOpenGLContext&) = delete;
    VitrelOpenGLContext& operator=(const VitrelOpenGLContext&) = delete;

    // Makes this the context in use, flushing the one it replaces so that
    // this one sees what was drawn there; nothing when it already is.
    // Processing queue only.
    void makeCurrent();

    // Never reused by another context, also after this one is gone.
    quint64 identifier() const { return m_identifier; }
    QOpenGLContext* context() const { return m_context; }
    // Processing queue only.
    QOpenGLFunctions_3_3_Core* functions() const { return m_functions; }
    // A vertex array and a buffer of this context for drawing quads, made on
    // first use. Processing queue only, with this context current.
    unsigned quadVertexArray();
    unsigned quadBuffer();

private:
    VitrelOpenGLContext(QOpenGLContext* context, bool owned);
    void release();

    quint64 m_identifier;
    QOpenGLContext* m_context;
    bool m_owned;
    QOpenGLFunctions_3_3_Core* m_functions = nullptr;
    unsigned m_quadArray = 0;
    unsigned m_quadBuffer = 0;
};

} // namespace platform::gl
