#pragma once

#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/render/RenderCallBackObject.h"
#include "platform/ui/LayerView.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <memory>
#include <variant>

namespace engine {

class GPUFilterManager;
class QVFilterManager;
class QVMappingView;
class QVSource;

// The preview of one clip on the editor canvas. It draws nothing itself (the
// picture is the output view's); it owns the clip's filter manager of the
// render path in use, the clip's geometry overlay (a QVMappingView, shown in
// review mode, that is while the clip is selected), the clip's hit area, and
// the reaction to a click: a click inside the clip's area makes it the
// project's current source.
//
// Records go up through `renderHandler`, which the track view installs. The
// overlay's callbacks hold this view weakly.
//
// Main thread only; setSource and setCurrentTime called elsewhere defer their
// overlay work to the main thread.
class QVBaseClipView : public platform::LayerView
{
    Q_OBJECT

public:
    using SourcePtr = std::shared_ptr<QVSource>;
    using RenderHandler = std::function<void(const RenderCallBackObjectPtr& object)>;
    // Called with the clicked view (the overlay), the clip and the event.
    using RightMouseDownHandler = QVBaseAnnotationItemView::RightMouseDownHandler;
    // QVFilterManager on the compute path, GPUFilterManager on the OpenGL path.
    using FilterManager = std::variant<std::shared_ptr<QVFilterManager>, std::shared_ptr<GPUFilterManager>>;

    // Resizes with its superview, makes the filter manager of the path in
    // use and the hidden overlay over its bounds.
    explicit QVBaseClipView(const QRectF& frame = {});
    ~QVBaseClipView() override;

    const SourcePtr& source() const { return m_source; }
    // Moves the "selected" observation to the new clip, stores it, then on
    // the main thread gives the overlay the clip (a video clip with a player
    // item or a picture clip), hides the overlay, points a compute filter
    // manager at the clip's project and clears isOnlyShowBackground.
    virtual void setSource(const SourcePtr& source);

    // The clip time: seconds from the clip's start.
    double currentTime() const { return m_currentTime; }
    // Stores the time and hands it to the overlay (on the main thread) when
    // the overlay has a clip.
    virtual void setCurrentTime(double currentTime);

    double scale() const { return m_scale; }
    virtual void setScale(double scale);

    // The clip's picture fitted into the view; set by the subclass.
    QSizeF baseSize() const { return m_baseSize; }
    void setBaseSize(const QSizeF& size) { m_baseSize = size; }

    const FilterManager& filterManager() const { return m_filterManager; }
    QVMappingView* mappingView() const { return m_mappingView.get(); }

    // Review mode: the overlay shown over the picture.
    bool isOpenMappingView() const { return m_isOpenMappingView; }
    void setIsOpenMappingView(bool isOpenMappingView);
    // Closes the overlay and clears isOnlyShowBackground.
    void exitReviewMode();

    // The clip shows only its background layer (while its geometry is edited).
    bool isOnlyShowBackground() const { return m_isOnlyShowBackground; }
    void setIsOnlyShowBackground(bool isOnlyShowBackground) { m_isOnlyShowBackground = isOnlyShowBackground; }
    // Sets isOnlyShowBackground 10 ms later on the main queue.
    void refreshOnlyShowBackground(bool isOnlyShowBackground);

    // The clip's hit area in this view's coordinates: the overlay's bounds
    // turned and placed as the overlay is; empty without a clip.
    QPainterPath pathRef();

    // Whether the configuration lets clips be selected (bits 2 and 4).
    static bool isSupportEdit();
    // Makes the clip the project's current source, unless the project plays
    // or editing is off.
    void beginEdit();

    const RenderHandler& renderHandler() const { return m_renderHandler; }
    void setRenderHandler(RenderHandler handler) { m_renderHandler = std::move(handler); }
    // Called when a compute render of the clip has completed, on the filter
    // manager's thread.
    const std::function<void()>& refreshCompletionHandler() const { return m_refreshCompletionHandler; }
    void setRefreshCompletionHandler(std::function<void()> handler)
    {
        m_refreshCompletionHandler = std::move(handler);
    }
    const RightMouseDownHandler& previewSourceViewDidRightMouseDown() const
    {
        return m_previewSourceViewDidRightMouseDown;
    }
    void setPreviewSourceViewDidRightMouseDown(RightMouseDownHandler handler)
    {
        m_previewSourceViewDidRightMouseDown = std::move(handler);
    }

    // The clip's current picture; the subclass answers it.
    virtual QImage currentImage() { return {}; }
    // Renders the clip at its time; nothing here.
    virtual void renderSource() {}
    // Asks for the tracks to be composited again; nothing here.
    virtual void refresh() {}

    // A press inside the clip's area begins editing (when allowed and no
    // drawing mode is on); every other press goes to the superview.
    void mouseDown(platform::LayerEvent& event) override;
    // The usual handling, then the overlay's.
    void mouseDragged(platform::LayerEvent& event) override;
    // Renders again at the same time and clears isOnlyShowBackground.
    void mouseUp(platform::LayerEvent& event) override;

protected:
    // A change of an observed key of the clip; subclasses call this first.
    virtual void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                        const QVariantMap& change, void* context);
    // Registers this view's observation of `keyPath` on `object` (at most once).
    void addObservation(KeyValueObservable& object, const QString& keyPath);
    void removeObservation(KeyValueObservable& object, const QString& keyPath);

private:
    class ClipObserver;

    void addMappingView();

    SourcePtr m_source;
    double m_currentTime = 0;
    double m_scale = 1;
    QSizeF m_baseSize;
    FilterManager m_filterManager;
    std::unique_ptr<QVMappingView> m_mappingView;
    bool m_isOpenMappingView = false;
    bool m_isOnlyShowBackground = false;
    QPainterPath m_mPathRef;
    RenderHandler m_renderHandler;
    std::function<void()> m_refreshCompletionHandler;
    RightMouseDownHandler m_previewSourceViewDidRightMouseDown;
    std::shared_ptr<ClipObserver> m_observer;
};

} // namespace engine
