#include "platform/gl/VitrelView.h"

#include "platform/gl/GLLog.h"
#include "platform/gl/VitrelDrawnFence.h"
#include "platform/gl/VitrelFramebuffer.h"

#include <QOpenGLFunctions>
#include <QPointer>

#include <mutex>

namespace platform::gl {

// Holds the picture shown, locked, until the next one replaces it.
class VitrelView::Target : public VitrelInput
{
public:
    explicit Target(VitrelView* view) : m_view(view) {}
    // What the view draws: a picture, its size and the fence after its
    // drawing; the picture is locked for the drawer, who unlocks it.
    struct Shown
    {
        VitrelFramebufferPtr framebuffer;
        QSize size;
        std::shared_ptr<VitrelDrawnFence> drawn;
    };

    ~Target() override
    {
        for (const VitrelFramebufferPtr& held : {m_pending, m_shown.framebuffer}) {
            if (held)
                held->unlock();
        }
    }

    void setInputSize(QSize size, int) override
    {
        std::lock_guard lock(m_mutex);
        m_pendingSize = size;
    }

    void setInputFramebuffer(const VitrelFramebufferPtr& framebuffer, int) override
    {
        if (framebuffer)
            framebuffer->lock();
        VitrelFramebufferPtr previous;
        {
            std::lock_guard lock(m_mutex);
            previous = std::exchange(m_pending, framebuffer);
        }
        if (previous)
            previous->unlock();
    }

    void newFrameReadyAtTime(const VitrelFrameTime&, int) override
    {
        // The view's context draws the texture next, once what was drawn
        // into it here is finished; the queue need not wait for that.
        std::shared_ptr<VitrelDrawnFence> drawn = VitrelDrawnFence::afterDrawingSoFar();
        VitrelFramebufferPtr previous;
        {
            std::lock_guard lock(m_mutex);
            previous = std::exchange(m_shown.framebuffer, std::exchange(m_pending, nullptr));
            m_shown.size = m_pendingSize;
            m_shown.drawn = std::move(drawn);
            if (m_view)
                QMetaObject::invokeMethod(m_view.data(), qOverload<>(&QWidget::update), Qt::QueuedConnection);
        }
        if (previous)
            previous->unlock();
    }

    VitrelOpenGLContextPtr openGLContext() const override
    {
        std::lock_guard lock(m_mutex);
        return m_context;
    }

    void setOpenGLContext(const VitrelOpenGLContextPtr& context)
    {
        std::lock_guard lock(m_mutex);
        m_context = context;
    }

    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_view = nullptr;
    }

    QSize shownSize() const
    {
        std::lock_guard lock(m_mutex);
        return m_shown.size;
    }

    // The picture shown, locked for the caller so that the processing queue
    // does not draw into it while the view draws it; the caller unlocks it.
    Shown lockShown() const
    {
        std::lock_guard lock(m_mutex);
        if (m_shown.framebuffer)
            m_shown.framebuffer->lock();
        return m_shown;
    }

private:
    mutable std::mutex m_mutex;
    QPointer<VitrelView> m_view;
    VitrelOpenGLContextPtr m_context;
    VitrelFramebufferPtr m_pending;
    QSize m_pendingSize;
    Shown m_shown;
};

VitrelView::VitrelView(QWidget* parent) : OffscreenGLWidget(parent), m_target(std::make_shared<Target>(this))
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    setFormat(format);
}

VitrelView::~VitrelView()
{
    m_target->detach();
    if (context() && makeCurrent()) {
        m_quad.release();
        doneCurrent();
    }
}

VitrelInputPtr VitrelView::target() const
{
    return m_target;
}

VitrelOpenGLContextPtr VitrelView::openGLContext() const
{
    return m_target->openGLContext();
}

void VitrelView::setOpenGLContext(const VitrelOpenGLContextPtr& context)
{
    m_target->setOpenGLContext(context);
}

void VitrelView::setBackgroundColor(const QColor& colour)
{
    m_backgroundColor = colour;
    update();
}

QSize VitrelView::inputSize() const
{
    return m_target->shownSize();
}

QRectF VitrelView::pictureRect(QSizeF picture, QSizeF widget) const
{
    const QSizeF fitted = picture.scaled(widget, Qt::KeepAspectRatio);
    return {QPointF((widget.width() - fitted.width()) / 2, (widget.height() - fitted.height()) / 2), fitted};
}

void VitrelView::initializeGL()
{
    m_quad.create();
}

void VitrelView::paintGL()
{
    QOpenGLFunctions* f = context()->functions();
    f->glClearColor(m_backgroundColor.redF(), m_backgroundColor.greenF(), m_backgroundColor.blueF(),
                    m_backgroundColor.alphaF());
    f->glClear(GL_COLOR_BUFFER_BIT);
    const Target::Shown shown = m_target->lockShown();
    const VitrelFramebufferPtr& framebuffer = shown.framebuffer;
    if (!framebuffer)
        return;
    if (!shown.size.isEmpty()) {
        if (shown.drawn && !shown.drawn->waitUntilDrawn(context()))
            qCWarning(lcGL) << "the picture was not drawn in time; the view shows it as it is";
        m_quad.draw(framebuffer->texture(), pictureRect(QSizeF(shown.size), QSizeF(size())), QSizeF(size()));
        // Once unlocked, the processing queue may draw into the texture:
        // this context must have read it by then.
        f->glFinish();
    }
    framebuffer->unlock();
}

} // namespace platform::gl
