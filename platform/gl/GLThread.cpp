#include "platform/gl/GLThread.h"

#include "platform/foundation/Dispatch.h"
#include "platform/gl/GLLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLFunctions_4_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::gl {

class GLThread::Impl
{
public:
    // Made on the main thread; the thread then creates its context and
    // answers whether it has a 3.3 core one.
    bool start()
    {
        surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(coreFormat(QSurfaceFormat(), kFilterVersion));
        surface->create();
        if (!surface->isValid()) {
            qCInfo(lcGL) << "no off-screen surface for OpenGL";
            surface.reset();
            return false;
        }
        auto made = std::make_shared<std::promise<bool>>();
        std::future<bool> answer = made->get_future();
        worker = std::thread([this, made] { loop(*made); });
        threadId = worker.get_id();
        if (answer.get())
            return true;
        worker.join();
        surface.reset();
        return false;
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            stopping = true;
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
        surface.reset();
    }

    void loop(std::promise<bool>& made)
    {
        // A driver may answer a request for 3.3 with exactly 3.3 although it
        // has more, so compute shaders are asked for first.
        const bool created = createContext(kComputeVersion) || createContext(kFilterVersion);
        if (created) {
            functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context.get());
            if (context->format().version() >= kComputeVersion)
                computeFunctions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_4_3_Core>(context.get());
            clipControl = reinterpret_cast<ClipControl>(context->getProcAddress("glClipControl"));
        }
        if (!functions) {
            qCInfo(lcGL) << "no OpenGL 3.3 core context: nothing is drawn with OpenGL";
            context.reset();
            made.set_value(false);
            return;
        }
        rendererName = QString::fromLatin1(reinterpret_cast<const char*>(functions->glGetString(GL_RENDERER)));
        const QSurfaceFormat got = context->format();
        qCInfo(lcGL) << "OpenGL" << got.majorVersion() << got.minorVersion()
                     << (computeFunctions ? "with compute shaders on" : "without compute shaders on") << rendererName;
        made.set_value(true);

        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty())
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
            restoreOwnContext();
        }
        context->doneCurrent();
        context.reset();
    }

    // A context of at least `version`, current on the surface; false (and
    // none kept) when the driver does not give one.
    bool createContext(QPair<int, int> version)
    {
        context = std::make_unique<QOpenGLContext>();
        context->setFormat(coreFormat(surface->format(), version));
        context->setShareContext(QOpenGLContext::globalShareContext());
        if (context->create() && context->makeCurrent(surface.get())) {
            const QSurfaceFormat got = context->format();
            if (got.version() >= version && got.profile() == QSurfaceFormat::CoreProfile)
                return true;
            context->doneCurrent();
        }
        context.reset();
        return false;
    }

    static QSurfaceFormat coreFormat(QSurfaceFormat format, QPair<int, int> version)
    {
        format.setVersion(version.first, version.second);
        format.setProfile(QSurfaceFormat::CoreProfile);
        return format;
    }

    // The first version with compute shaders, and the one the filter
    // framework's shaders and sampler objects need.
    static constexpr QPair<int, int> kComputeVersion{4, 3};
    static constexpr QPair<int, int> kFilterVersion{3, 3};

    void restoreOwnContext()
    {
        QOpenGLContext* other = QOpenGLContext::currentContext();
        if (other == context.get())
            return;
        if (other)
            other->functions()->glFlush();
        context->makeCurrent(surface.get());
    }

    bool enqueue(std::function<void()> job)
    {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return false;
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
        return true;
    }

    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    QOpenGLFunctions_3_3_Core* functions = nullptr;
    QOpenGLFunctions_4_3_Core* computeFunctions = nullptr;
    ClipControl clipControl = nullptr;
    QString rendererName;
    std::thread worker;
    std::thread::id threadId;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
};

GLThread* GLThread::shared()
{
    static GLThread* const thread = [] () -> GLThread* {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return nullptr;
        const QString platformName = QGuiApplication::platformName();
        if (platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal"))
            return nullptr;
        GLThread* made = nullptr;
        platform::Dispatch::main()->sync([&made] {
            auto impl = std::make_unique<Impl>();
            if (!impl->start())
                return;
            made = new GLThread(impl.release());
            // The context ends with the application object, on its own
            // thread, and the surface after it, on the main thread.
            qAddPostRoutine(&GLThread::shutDown);
        });
        return made;
    }();
    return thread;
}

void GLThread::shutDown()
{
    if (GLThread* thread = shared())
        thread->d->stop();
}

GLThread::GLThread(Impl* impl)
    : d(impl)
{
}

GLThread::~GLThread() = default;

void GLThread::run(const std::function<void()>& block)
{
    if (isCurrent()) {
        block();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    const bool queued = d->enqueue([&] {
        block();
        std::lock_guard lock(doneMutex);
        done = true;
        doneWake.notify_all();
    });
    if (!queued)
        return;
    std::unique_lock lock(doneMutex);
    doneWake.wait(lock, [&] { return done; });
}

bool GLThread::post(std::function<void()> block)
{
    return d->enqueue(std::move(block));
}

bool GLThread::isCurrent() const
{
    return std::this_thread::get_id() == d->threadId;
}

QOpenGLContext* GLThread::context() const
{
    return d->context.get();
}

QOffscreenSurface* GLThread::surface() const
{
    return d->surface.get();
}

bool GLThread::hasComputeShaders()
{
    const GLThread* thread = shared();
    return thread && thread->d->computeFunctions;
}

QOpenGLFunctions_3_3_Core* GLThread::functions() const
{
    return d->functions;
}

QOpenGLFunctions_4_3_Core* GLThread::computeFunctions() const
{
    return d->computeFunctions;
}

GLThread::ClipControl GLThread::clipControl() const
{
    return d->clipControl;
}

QString GLThread::renderer() const
{
    return d->rendererName;
}

bool checkErrors(const char* where)
{
    GLThread* thread = GLThread::shared();
    if (!thread || !thread->isCurrent())
        return true;
    bool clean = true;
    for (GLenum error = thread->functions()->glGetError(); error != GL_NO_ERROR;
         error = thread->functions()->glGetError()) {
        qCWarning(lcGL) << "GL error" << Qt::hex << error << "at" << where;
        clean = false;
    }
    return clean;
}

namespace {

// The info log of a shader or program, read through the pair of calls for
// its kind.
template <typename GetValue, typename GetLog>
QString infoLog(GLuint object, GetValue getValue, GetLog getLog)
{
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    GLint length = 0;
    (f->*getValue)(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(std::size_t(std::max(length, 1)), '\0');
    (f->*getLog)(object, GLsizei(text.size()), nullptr, text.data());
    return QString::fromUtf8(text.data());
}

} // namespace

QString shaderInfoLog(unsigned shader)
{
    return infoLog(shader, &QOpenGLFunctions::glGetShaderiv, &QOpenGLFunctions::glGetShaderInfoLog);
}

QString programInfoLog(unsigned program)
{
    return infoLog(program, &QOpenGLFunctions::glGetProgramiv, &QOpenGLFunctions::glGetProgramInfoLog);
}

} // namespace platform::gl
