#pragma once

#include "engine/model/QVSource.h"

#include <QList>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>

namespace engine {

class GPUFilterManager;
class QVFilterManager;
class QVVitrelMovie;
class SourcePlayerItem;

// Shows the latest frame of one video source among several whose player
// items it watches: whenever one of those items puts a new frame on screen,
// the view draws that source, at most ten times a second over all of them,
// through the filter chain of the path in use, with its output view fitted
// to the picture's rectangle in the view.
//
// The view lives on the main thread; frame notifications arrive on the
// items' display threads, and the size work and the rectangle callback are
// done on the main thread while the notifying thread waits (so the main
// thread must not wait for a display thread while frames are shown). The
// compute chain runs asynchronously; the OpenGL chain runs on the
// processing queue.
class QVPreviewVideoView : public QWidget
{
    Q_OBJECT

public:
    // The key under which an item's frame on screen is watched.
    static inline const QString kCurrentFrameKey = QStringLiteral("currentFrame");

    using RenderAreaHandler = std::function<void(const QRectF& rect)>;
    // Seconds since 1970.
    using Clock = std::function<double()>;

    explicit QVPreviewVideoView(const QRect& frame, QWidget* parent = nullptr);
    // For views laid out by a form: the geometry comes later.
    explicit QVPreviewVideoView(QWidget* parent = nullptr);
    ~QVPreviewVideoView() override;

    const QList<QVSourcePtr>& sources() const { return m_sources; }
    // Stops watching the items of the sources held before, keeps the new
    // ones and watches each one's item, drawing its frame on screen at once
    // (subject to the rate limit). Watching an item twice is not possible.
    void setSources(const QList<QVSourcePtr>& sources);
    QVSourcePtr currentSource() const;
    // Draws the source's frame on screen.
    void renderSource(const QVSourcePtr& source);
    // Moves the view and draws the current source again, when there is one.
    void setFrame(const QRect& frame);
    // Stops watching every source's item: no more draws on new frames.
    void removeCurrentFrame();
    // A frame notification for `keyPath` from `object` (a player item): the
    // first source whose item it is gets drawn, unless the view drew less
    // than 0.1 s before. Other keys and items are ignored.
    void observeValueForKeyPath(const QString& keyPath, const SourcePlayerItem* object);

    // The compute path's QVMetalImageView or the OpenGL path's PVVitrelView.
    QWidget* outputView() const { return m_outputView; }
    // The chain of the path the view was made on; the other is none.
    QVFilterManager* metalFilterManager() const { return m_metalFilterManager.get(); }
    GPUFilterManager* gpuFilterManager() const { return m_gpuFilterManager.get(); }
    const std::shared_ptr<QVVitrelMovie>& gpuImageMovie() const { return m_gpuImageMovie; }
    // When the view last drew for a notification; 0 before the first.
    double lastTime() const;
    // Receives the picture's rectangle on every draw.
    void setRenderAreaHandler(RenderAreaHandler handler);
    // The clock of the rate limit; the system clock unless set.
    void setClock(Clock clock);

private:
    void initialization();
    void watch(const QVSourcePtr& source);
    void unwatch(const QVSourcePtr& source);

    QList<QVSourcePtr> m_sources;
    QWidget* m_outputView = nullptr;
    std::unique_ptr<QVFilterManager> m_metalFilterManager;
    std::unique_ptr<GPUFilterManager> m_gpuFilterManager;
    std::shared_ptr<QVVitrelMovie> m_gpuImageMovie;
    // Guards what notifications read and write off the main thread.
    mutable std::mutex m_mutex;
    QVSourcePtr m_currentSource;
    double m_lastTime = 0;
    RenderAreaHandler m_renderAreaHandler;
    Clock m_clock;
};

} // namespace engine
