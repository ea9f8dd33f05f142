#include "engine/views/QVBaseClipView.h"

#include "engine/annotation/QVMappingView.h"
#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/model/KeyValueObserver.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"
#include "platform/foundation/Dispatch.h"

namespace engine {

// Hands the clip's changes to the view while the view lives; the clip holds
// it weakly, the view owns it.
class QVBaseClipView::ClipObserver : public KeyValueObserver
{
public:
    explicit ClipObserver(QVBaseClipView* view) : m_view(view) {}

    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object, const QVariantMap& change,
                                void* context) override
    {
        if (m_view)
            m_view->observeValueForKeyPath(keyPath, object, change, context);
    }

private:
    QPointer<QVBaseClipView> m_view;
};

namespace {

// Selection bits of the item-view configuration that allow clips.
constexpr std::int64_t kClipViewEditMask = 2 | 4;

bool clipViewOverlayTakesSource(const QVSource& source)
{
    if (source.sourceType() == QVSource::VideoSource)
        return source.hasPlayerItem();
    return source.sourceType() == QVSource::ImageSource && source.subType() == QVSource::ClipSubType;
}

} // namespace

QVBaseClipView::QVBaseClipView(const QRectF& frame)
    : platform::LayerView(frame), m_observer(std::make_shared<ClipObserver>(this))
{
    setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
    if (QVVideoGeneral::isSupportMetal()) {
        auto manager = std::make_shared<QVFilterManager>();
        manager->setIsAsyncProcess(true);
        m_filterManager = manager;
    } else {
        m_filterManager = std::make_shared<GPUFilterManager>();
    }
    addMappingView();
}

QVBaseClipView::~QVBaseClipView()
{
    if (m_source)
        m_source->qvRemoveObserver(m_observer.get(), QVSource::kSelectedKey);
}

void QVBaseClipView::addMappingView()
{
    if (m_mappingView)
        return;
    m_mappingView = std::make_unique<QVMappingView>(bounds());
    m_mappingView->setHidden(true);
    addSubview(m_mappingView.get());

    QPointer<QVBaseClipView> weakSelf(this);
    const auto refreshSelf = [weakSelf] {
        if (weakSelf)
            weakSelf->refresh();
    };
    m_mappingView->setMouseDownHandle([refreshSelf](const platform::LayerEvent&) { refreshSelf(); });
    m_mappingView->setMouseUpHandle([refreshSelf](const platform::LayerEvent&) { refreshSelf(); });
    m_mappingView->setMappingViewFrameChange(refreshSelf);
    m_mappingView->setPreviewSourceViewDidRightMouseDown([weakSelf](QVBaseAnnotationItemView* item,
                                                                    const SourcePtr& source,
                                                                    const platform::LayerEvent& event) {
        if (weakSelf && weakSelf->m_previewSourceViewDidRightMouseDown)
            weakSelf->m_previewSourceViewDidRightMouseDown(item, source, event);
    });
}

void QVBaseClipView::addObservation(KeyValueObservable& object, const QString& keyPath)
{
    object.qvAddObserver(m_observer, keyPath, KeyValueObservable::OptionNew, nullptr);
}

void QVBaseClipView::removeObservation(KeyValueObservable& object, const QString& keyPath)
{
    object.qvRemoveObserver(m_observer.get(), keyPath);
}

void QVBaseClipView::setSource(const SourcePtr& source)
{
    if (m_source)
        removeObservation(*m_source, QVSource::kSelectedKey);
    m_source = source;

    QPointer<QVBaseClipView> weakSelf(this);
    QVVideoGeneral::mainTheadHandler([weakSelf, source] {
        if (!weakSelf)
            return;
        if (source) {
            weakSelf->addObservation(*source, QVSource::kSelectedKey);
            if (clipViewOverlayTakesSource(*source))
                weakSelf->m_mappingView->setSource(source);
        }
        weakSelf->m_mappingView->setHidden(true);
        if (const auto* manager = std::get_if<std::shared_ptr<QVFilterManager>>(&weakSelf->m_filterManager))
            (*manager)->setProject(source ? source->project() : nullptr);
        weakSelf->m_isOnlyShowBackground = false;
    });
}

void QVBaseClipView::setCurrentTime(double currentTime)
{
    m_currentTime = currentTime;
    QPointer<QVBaseClipView> weakSelf(this);
    QVVideoGeneral::mainTheadHandler([weakSelf, currentTime] {
        // The overlay counts from the clip's start too, so the clip time
        // serves it as it is.
        if (weakSelf && weakSelf->m_mappingView->source())
            weakSelf->m_mappingView->setCurrentTime(currentTime);
    });
}

void QVBaseClipView::setScale(double scale)
{
    m_scale = scale;
    if (m_source)
        m_mappingView->setScale(float(scale));
}

void QVBaseClipView::setIsOpenMappingView(bool isOpenMappingView)
{
    m_isOpenMappingView = isOpenMappingView;
    if (m_mappingView->isHidden() == isOpenMappingView)
        m_mappingView->setHidden(!isOpenMappingView);
}

void QVBaseClipView::exitReviewMode()
{
    if (!m_mappingView)
        return;
    setIsOpenMappingView(false);
    m_isOnlyShowBackground = false;
}

void QVBaseClipView::refreshOnlyShowBackground(bool isOnlyShowBackground)
{
    QPointer<QVBaseClipView> weakSelf(this);
    platform::Dispatch::after(0.01, [weakSelf, isOnlyShowBackground] {
        if (weakSelf)
            weakSelf->m_isOnlyShowBackground = isOnlyShowBackground;
    });
}

void QVBaseClipView::observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                            const QVariantMap& change, void* context)
{
    Q_UNUSED(object)
    Q_UNUSED(change)
    Q_UNUSED(context)
    if (keyPath != QVSource::kSelectedKey)
        return;
    QPointer<QVBaseClipView> weakSelf(this);
    QVVideoGeneral::mainTheadHandler([weakSelf] {
        if (!weakSelf || !weakSelf->m_source)
            return;
        if (weakSelf->m_source->selected()) {
            weakSelf->setIsOpenMappingView(true);
        } else {
            weakSelf->setIsOpenMappingView(false);
            weakSelf->m_isOnlyShowBackground = false;
        }
    });
}

QPainterPath QVBaseClipView::pathRef()
{
    m_mPathRef = QPainterPath();
    if (!m_source)
        return m_mPathRef;
    const QRectF overlay = m_mappingView->bounds();
    const QPointF corners[] = {
        {0, 0}, {overlay.width(), 0}, {overlay.width(), overlay.height()}, {0, overlay.height()}};
    m_mPathRef.setFillRule(Qt::WindingFill);
    for (const QPointF& corner : corners) {
        const QPointF point = m_mappingView->convertPoint(corner + overlay.topLeft(), this);
        if (m_mPathRef.elementCount() == 0)
            m_mPathRef.moveTo(point);
        else
            m_mPathRef.lineTo(point);
    }
    m_mPathRef.closeSubpath();
    return m_mPathRef;
}

bool QVBaseClipView::isSupportEdit()
{
    return (QVVideoCustomConfig::supportSelectType() & kClipViewEditMask) != 0;
}

void QVBaseClipView::beginEdit()
{
    if (!m_source || !isSupportEdit())
        return;
    const auto project = m_source->project();
    if (!project || project->viewState().isPlaying)
        return;
    project->setCurrentSource(m_source);
}

void QVBaseClipView::mouseDown(platform::LayerEvent& event)
{
    const QPointF point = convertPointFromView(event.locationInWindow(), nullptr);
    const auto project = m_source ? m_source->project() : nullptr;
    const std::int64_t annotationType = project ? project->projectEditAnnotationType() : 0;
    if (pathRef().contains(point) && annotationType != 2 && annotationType != 3 && isSupportEdit()) {
        beginEdit();
        return;
    }
    platform::LayerView::mouseDown(event);
}

void QVBaseClipView::mouseDragged(platform::LayerEvent& event)
{
    platform::LayerView::mouseDragged(event);
    m_mappingView->mouseDragged(event);
}

void QVBaseClipView::mouseUp(platform::LayerEvent& event)
{
    Q_UNUSED(event)
    setCurrentTime(m_currentTime);
    if (m_isOnlyShowBackground)
        m_isOnlyShowBackground = false;
}

} // namespace engine
