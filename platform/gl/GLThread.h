#pragma once

#include <QString>

#include <functional>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFunctions_3_3_Core;
class QOpenGLFunctions_4_3_Core;

namespace platform::gl {

// The one thread that does the program's OpenGL work off screen: it owns a
// core-profile context of OpenGL 3.3 or later in Qt's global share group, so
// textures made here can be drawn by on-screen widgets, and has it current
// whenever a piece of work starts. The OpenGL filter framework needs 3.3 (its
// shaders are GLSL 3.30 and it samples through sampler objects); the
// compute-shader device needs 4.3 and exists only where the context has it
// (hasComputeShaders). Nothing else in the program calls GL off screen.
//
// Work may make another context of the share group current on the thread's
// surface (VitrelOpenGLContext); after each piece of work that context is
// flushed and the thread's own made current again.
//
// Work runs in the order it was handed over, whether synchronously or not.
// When the application object goes, the thread finishes what it holds and
// stops; later work is dropped (run() then returns without running it).
class GLThread
{
public:
    // The thread, started on first use; null when no such context can be
    // made (no GUI application, Qt's offscreen platform, a driver older than
    // 3.3).
    // The answer is probed once. The first call should come from the main
    // thread (the surface a context draws on must be made there); a first
    // call from another thread waits for the main thread to make it.
    static GLThread* shared();
    static bool isAvailable() { return shared() != nullptr; }
    // Whether there is a thread and its context has compute shaders.
    static bool hasComputeShaders();

    // Runs the block on the GL thread and waits for it; runs it at once when
    // called on the GL thread.
    void run(const std::function<void()>& block);
    // Queues the block; it runs after everything handed over before it.
    // False when the thread has stopped and the block was dropped.
    bool post(std::function<void()> block);
    // True on the GL thread.
    bool isCurrent() const;

    // Valid on the GL thread only.
    QOpenGLContext* context() const;
    // The surface the thread's contexts draw on (they draw into their own
    // framebuffers, never into it). Valid on the GL thread only.
    QOffscreenSurface* surface() const;
    // The context's OpenGL 3.3 core functions, which every context here
    // has. Valid on the GL thread only.
    QOpenGLFunctions_3_3_Core* functions() const;
    // The same context's OpenGL 4.3 functions, compute shaders among them;
    // null when it is older than 4.3. Valid on the GL thread only.
    QOpenGLFunctions_4_3_Core* computeFunctions() const;
    // glClipControl, when the driver has it (OpenGL 4.5 or ARB_clip_control);
    // null otherwise. Valid on the GL thread only.
    using ClipControl = void (*)(unsigned origin, unsigned depth);
    ClipControl clipControl() const;

    // The driver's renderer string ("llvmpipe (LLVM ...)").
    QString renderer() const;

    GLThread(const GLThread&) = delete;
    GLThread& operator=(const GLThread&) = delete;

private:
    class Impl;
    explicit GLThread(Impl* impl);
    static void shutDown();
    ~GLThread();
    Impl* d;
};

// GL's pending errors, read until none is left and logged with `where`;
// false when there was one. GL thread only.
bool checkErrors(const char* where);

// The compiler's log of a shader, the linker's of a program, read in the
// context current on the calling thread. GL thread only.
QString shaderInfoLog(unsigned shader);
QString programInfoLog(unsigned program);

} // namespace platform::gl
