// The canvas's reactions to the item views' notifications, its own clicks and
// scroll pans, the hit-test filter and the relays from its layers.

#include "engine/views/QVProjectEditView.h"

#include "engine/views/QVProjectEditViewDelegate.h"
#include "engine/views/QVVideoPlayerItemView.h"
#include "engine/views/QVVideoView.h"
#include "engine/views/ViewsLog.h"

#include "engine/annotation/QVAnnotationView.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"

#include "platform/ui/LayerViewHost.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>

namespace engine {

namespace {

using ItemView = QVBaseAnnotationItemView;

QVariant projectEditNotificationObject(const platform::Notification& notification)
{
    return notification.userInfo.value(ItemView::kObjectKey);
}

ItemView* projectEditItemView(const platform::Notification& notification)
{
    return qobject_cast<ItemView*>(projectEditNotificationObject(notification).value<QObject*>());
}

QVProjectEditView::SourcePtr projectEditSource(const platform::Notification& notification)
{
    return projectEditNotificationObject(notification).value<QVProjectEditView::SourcePtr>();
}

// Whether an item of `source` may take clicks under the edit type.
bool projectEditItemMatches(std::int64_t editAnnotationType, const QVSource& source)
{
    switch (editAnnotationType) {
    case 1:
        return source.sourceType() == QVSource::TextSource;
    case 2:
        return source.subType() == 2;
    case 3:
        return source.subType() == 4;
    case 4:
        return source.subType() == 3;
    default:
        return false;
    }
}

} // namespace

void QVProjectEditView::addNotification()
{
    using Handler = void (QVProjectEditView::*)(const platform::Notification&);
    const std::pair<QString, Handler> table[] = {
        {ItemView::kVideoSourcesVariationNotification, &QVProjectEditView::sourcesVariationNotification},
        {kSoureModifyParameterNotification, &QVProjectEditView::sourceModifyParameterNotification},
        {ItemView::kEditTextAnnotationNotification, &QVProjectEditView::editTextAnnotation},
        {ItemView::kSetKeyFrameAnnotationNotification, &QVProjectEditView::openKeyFramePanel},
        {ItemView::kDidChangedKeyFrameNotification, &QVProjectEditView::changedKeyFrame},
        {ItemView::kDidBeginChangeKeyFrameNotification, &QVProjectEditView::didBeginChangeKeyFrame},
        {ItemView::kDidEndKeyFrameNotification, &QVProjectEditView::didEndKeyFrame},
        {ItemView::kSelectedSourceNotification, &QVProjectEditView::selectedSource},
        {ItemView::kSingleTapEventNotification, &QVProjectEditView::singleTapEvent},
        {ItemView::kDoubleTapEventNotification, &QVProjectEditView::doubleTapEvent},
    };
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    const QPointer<QVProjectEditView> self(this);
    for (const auto& [name, handler] : table) {
        m_notificationTokens.push_back(
            center.addObserverForName(name, nullptr, [self, handler = handler](const platform::Notification& notification) {
                if (self)
                    (self->*handler)(notification);
            }));
    }
}

void QVProjectEditView::installRelays()
{
    const QPointer<QVProjectEditView> self(this);
    // Clip overlays and overlay items report right clicks alike.
    const auto rightMouseDown = [self](ItemView* view, const SourcePtr& source, const platform::LayerEvent& event) {
        if (self && self->m_previewSourceViewDidRightMouseDown)
            self->m_previewSourceViewDidRightMouseDown(view, source, event);
    };
    m_videoView->setPreviewSourceViewDidRightMouseDown(rightMouseDown);
    m_annotationView->setPreviewSourceViewDidRightMouseDown(rightMouseDown);
    m_annotationView->setAnnotationViewTextChange(
        [self](QVAnimationTextView* view, const SourcePtr& source, const QString& text) {
            if (self && self->m_annotationViewTextChange)
                self->m_annotationViewTextChange(view, source, text);
        });
}

// --- Notifications ---

void QVProjectEditView::sourcesVariationNotification(const platform::Notification& notification)
{
    const QVariantMap info = projectEditNotificationObject(notification).toMap();
    const QString operation = info.value(ItemView::kOperationKey).toString();
    if (operation == ItemView::kDeleteOperation) {
        const QVariantList sources = info.value(ItemView::kSourcesKey).toList();
        if (sources.isEmpty()) {
            qCDebug(lcViews) << "QVProjectEditView: a delete without sources";
            return;
        }
        deleteSource(sources.last().value<SourcePtr>());
    } else if (operation == kAddOperation) {
        refreshTrackViewsData();
    }
}

void QVProjectEditView::sourceModifyParameterNotification(const platform::Notification&)
{
    seekToTime(m_currentTime, true);
}

void QVProjectEditView::editTextAnnotation(const platform::Notification& notification)
{
    if (m_delegate)
        m_delegate->editTextAnnotation(projectEditItemView(notification), this);
}

void QVProjectEditView::openKeyFramePanel(const platform::Notification& notification)
{
    if (m_delegate)
        m_delegate->keyFramePanelWithSourceView(projectEditItemView(notification),
                                                m_project ? m_project->currentSource() : nullptr, this);
}

void QVProjectEditView::changedKeyFrame(const platform::Notification& notification)
{
    if (m_delegate)
        m_delegate->changedKeyFrameParameterWithSource(projectEditNotificationObject(notification).toMap(), this);
}

void QVProjectEditView::didBeginChangeKeyFrame(const platform::Notification& notification)
{
    if (m_delegate)
        m_delegate->didBeginChangeKeyFrameParameterWithSource(projectEditSource(notification), this);
}

void QVProjectEditView::didEndKeyFrame(const platform::Notification& notification)
{
    if (m_delegate)
        m_delegate->didEndKeyFrameParameterWithSource(projectEditSource(notification), this);
}

void QVProjectEditView::selectedSource(const platform::Notification& notification)
{
    ItemView* view = projectEditItemView(notification);
    if (m_delegate)
        m_delegate->selectedSource(view ? view->source() : nullptr, view, this);
}

void QVProjectEditView::singleTapEvent(const platform::Notification& notification)
{
    if (m_delegate)
        m_delegate->singleTapSourceView(projectEditItemView(notification), this);
}

void QVProjectEditView::doubleTapEvent(const platform::Notification& notification)
{
    ItemView* view = projectEditItemView(notification);
    if (m_projectEditViewDoubleMouseDown)
        m_projectEditViewDoubleMouseDown(this, view);
    if (m_delegate)
        m_delegate->doubleTapSourceView(view, this);
}

// --- Editing ---

void QVProjectEditView::deleteSource(const SourcePtr& source)
{
    if (!source)
        return;
    if (m_project)
        m_project->removeSource(source, QVVideoCustomConfig::sourceMoveHandleType());
    if (source->isClipSource())
        refreshTrackViewsData();
    else
        reloadData(1);
    if (m_sourceHandle)
        m_sourceHandle(source, kSourceHandleDelete);
}

platform::LayerView* QVProjectEditView::fetchSourceViewFromSource(const SourcePtr& source) const
{
    if (!source)
        return nullptr;
    if (source->isClipSource())
        return m_videoView->fetchSourceViewFromSource(source);
    return m_annotationView->fetchSourceViewFromSource(source);
}

// --- Mouse and scroll ---

platform::LayerView* QVProjectEditView::hitTest(const QPointF& point)
{
    platform::LayerView* root = m_videoView->layerHost()->rootView();
    if (m_editAnnotationType == 0)
        return root->hitTest(point);
    platform::LayerView* content = m_annotationView->contentView();
    const QList<platform::LayerView*>& items = content->subviews();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        auto* item = qobject_cast<ItemView*>(*it);
        if (!item || !item->source())
            continue;
        const QPointF inItem = item->convertPointFromView(point, root);
        const QPointF inContent = content->convertPointFromView(point, root);
        if (item->bounds().contains(inItem) && projectEditItemMatches(m_editAnnotationType, *item->source()))
            return item->hitTest(inContent);
    }
    return nullptr;
}

void QVProjectEditView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event);
    else
        QWidget::mousePressEvent(event);
}

void QVProjectEditView::mouseDown(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (m_project && m_project->projectEditAnnotationType() != 0)
        return;
    if (m_project && m_project->currentSource())
        m_project->setCurrentSource(nullptr);
    if (m_delegate)
        m_delegate->keyFramePanelWithSourceView(nullptr, nullptr, this);
}

void QVProjectEditView::wheelEvent(QWheelEvent* event)
{
    scrollWheel(event);
}

void QVProjectEditView::scrollWheel(QWheelEvent* event)
{
    if (m_enableGestureType == 0) {
        event->ignore();
        return;
    }
    event->accept();
    switch (event->phase()) {
    case Qt::ScrollBegin:
        m_previousPoint = event->globalPosition();
        if (m_delegate)
            m_delegate->moveEditView(this, false);
        break;
    case Qt::ScrollUpdate: {
        // Widget y grows downward, like the pointer's: both move by the delta
        // so the pointer stays over the same point of the picture.
        const QPointF delta = event->pixelDelta();
        setFrame(calibrationRect(m_frame.translated(delta)));
        m_previousPoint += delta;
        QCursor::setPos(m_previousPoint.toPoint());
        if (m_delegate)
            m_delegate->movingEditView(this);
        break;
    }
    case Qt::ScrollEnd:
        if (m_delegate)
            m_delegate->moveEditView(this, true);
        break;
    default:
        // Plain wheel turns and momentum after the fingers lift.
        break;
    }
}

} // namespace engine
