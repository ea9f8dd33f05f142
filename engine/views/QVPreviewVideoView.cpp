#include "engine/views/QVPreviewVideoView.h"

#include "engine/decode/QVPlayerItem.h"
#include "engine/gl/PVVitrelView.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"
#include "engine/views/GPUImageViews.h"

#include "platform/gl/VitrelContext.h"

#include <QDateTime>
#include <QPalette>
#include <QPointer>

#include <cmath>

namespace engine {

namespace {

// The shortest time between two draws for frame notifications, seconds.
constexpr double kPreviewDrawInterval = 0.1;
// The output view follows the picture's rectangle when a side differs by
// more than this, in points.
constexpr double kPreviewResizeSlack = 10;

std::shared_ptr<QVPlayerItem> previewPlayerItem(const QVSourcePtr& source)
{
    return source && source->hasPlayerItem() ? std::dynamic_pointer_cast<QVPlayerItem>(source->playerItem())
                                             : nullptr;
}

} // namespace

QVPreviewVideoView::QVPreviewVideoView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
    initialization();
}

QVPreviewVideoView::QVPreviewVideoView(QWidget* parent) : QWidget(parent)
{
    initialization();
}

QVPreviewVideoView::~QVPreviewVideoView()
{
    removeCurrentFrame();
}

void QVPreviewVideoView::initialization()
{
    m_clock = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    m_outputView = gpuImageViewWithFrame(rect(), this);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::black);
    setPalette(background);
    setAutoFillBackground(true);
    if (QVVideoGeneral::isSupportMetal()) {
        m_metalFilterManager = std::make_unique<QVFilterManager>(qobject_cast<QVMetalImageView*>(m_outputView));
        m_metalFilterManager->setIsAsyncProcess(true);
    } else {
        m_gpuFilterManager = std::make_unique<GPUFilterManager>(qobject_cast<PVVitrelView*>(m_outputView));
        m_gpuImageMovie = std::make_shared<QVVitrelMovie>();
    }
}

void QVPreviewVideoView::setSources(const QList<QVSourcePtr>& sources)
{
    QList<QVSourcePtr> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = m_sources;
    }
    for (const QVSourcePtr& source : previous)
        unwatch(source);
    {
        std::lock_guard lock(m_mutex);
        m_sources = sources;
    }
    for (const QVSourcePtr& source : sources)
        watch(source);
}

void QVPreviewVideoView::watch(const QVSourcePtr& source)
{
    const std::shared_ptr<QVPlayerItem> item = previewPlayerItem(source);
    if (!item)
        return;
    // One handler per item: watching it again replaces the handler.
    item->setCurrentFrameChangedHandler([view = QPointer<QVPreviewVideoView>(this), object = item.get()](
                                            const QVFramePtr&) {
        if (view)
            view->observeValueForKeyPath(kCurrentFrameKey, object);
    });
    // The frame already on screen counts as the first notification.
    observeValueForKeyPath(kCurrentFrameKey, item.get());
}

void QVPreviewVideoView::unwatch(const QVSourcePtr& source)
{
    if (const std::shared_ptr<QVPlayerItem> item = previewPlayerItem(source))
        item->setCurrentFrameChangedHandler({});
}

void QVPreviewVideoView::removeCurrentFrame()
{
    QList<QVSourcePtr> sources;
    {
        std::lock_guard lock(m_mutex);
        sources = m_sources;
    }
    for (const QVSourcePtr& source : sources)
        unwatch(source);
}

QVSourcePtr QVPreviewVideoView::currentSource() const
{
    std::lock_guard lock(m_mutex);
    return m_currentSource;
}

double QVPreviewVideoView::lastTime() const
{
    std::lock_guard lock(m_mutex);
    return m_lastTime;
}

void QVPreviewVideoView::setRenderAreaHandler(RenderAreaHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_renderAreaHandler = std::move(handler);
}

void QVPreviewVideoView::setClock(Clock clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

void QVPreviewVideoView::observeValueForKeyPath(const QString& keyPath, const SourcePlayerItem* object)
{
    if (keyPath != kCurrentFrameKey || !object)
        return;
    QVSourcePtr drawn;
    {
        std::lock_guard lock(m_mutex);
        for (const QVSourcePtr& source : m_sources) {
            if (source->hasPlayerItem() && source->playerItem().get() == object) {
                drawn = source;
                break;
            }
        }
        if (!drawn)
            return;
        // One limit for all sources; a notification inside it is dropped.
        const double now = m_clock();
        if (m_lastTime != 0 && now - m_lastTime < kPreviewDrawInterval)
            return;
        m_lastTime = now;
    }
    renderSource(drawn);
}

void QVPreviewVideoView::setFrame(const QRect& frame)
{
    setGeometry(frame);
    if (const QVSourcePtr source = currentSource())
        renderSource(source);
}

void QVPreviewVideoView::renderSource(const QVSourcePtr& source)
{
    if (!source)
        return;
    RenderAreaHandler areaHandler;
    {
        std::lock_guard lock(m_mutex);
        m_currentSource = source;
        areaHandler = m_renderAreaHandler;
    }
    QRectF area;
    QVVideoGeneral::syncMainTheadHandler([&] {
        area = source->frameWithContainerSize(width(), height());
        if (std::abs(area.width() - m_outputView->width()) > kPreviewResizeSlack ||
            std::abs(area.height() - m_outputView->height()) > kPreviewResizeSlack)
            m_outputView->setGeometry(area.toRect());
        if (areaHandler)
            areaHandler(area);
    });

    const std::shared_ptr<QVPlayerItem> item = previewPlayerItem(source);
    const QVFramePtr frame = item ? item->currentFrame() : nullptr;
    if (m_metalFilterManager) {
        m_metalFilterManager->renderPreviewRenderWithContent(frame, area.size());
        return;
    }
    if (!QVVideoGeneral::isCanRunGPUImage())
        return;
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        m_gpuImageMovie->removeAllTargets();
        if (auto* view = qobject_cast<PVVitrelView*>(m_outputView))
            view->setScaleAspect({1, 1});
        if (!frame)
            return;
        if (frame->type() == QVFrame::PixelBufferPicture || frame->type() == QVFrame::YUVPlanes) {
            m_gpuFilterManager->setupWithMovie(m_gpuImageMovie, 0, nullptr, frame);
            m_gpuImageMovie->processFrame(frame, platform::gl::VitrelFrameTime::make(0, 1000));
        } else if (frame->type() == QVFrame::ImagePixelBuffer) {
            m_gpuFilterManager->setupWithImage(frame->content(), 0, QVSourcePtr());
        }
    });
}

} // namespace engine
