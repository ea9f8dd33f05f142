#include "engine/annotation/QVBaseAnnotationItemView.h"

#include "engine/annotation/AnnotationItemEditing.h"
#include "engine/annotation/DottedView.h"
#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVAnimation.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVRenderParameter.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoGeneral.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Degrees per radian.
constexpr double kAnnotationItemDegrees = 57.29577951308232;

// The edge length of the anchor marker.
constexpr double kAnnotationAnchorSide = 8;

// Whether the focus is in a text field or text view, which keeps its keys.
bool annotationItemFocusTakesText()
{
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
           qobject_cast<QPlainTextEdit*>(focus);
}

// The animation settings an item's subclasses follow.
const QStringList& annotationItemAnimationKeys()
{
    static const QStringList keys{QVAnimation::kIntervalDurationKey, QVAnimation::kInAnimationTypeBaseTypeKey,
                                  QVAnimation::kOutAnimationTypeBaseTypeKey, QVAnimation::kAnimationTypeCycleTypeKey,
                                  QVAnimation::kAnimationTypeKey};
    return keys;
}

bool annotationItemIsArrow(int code)
{
    return code >= ShortcutKeyLeft && code <= ShortcutKeyUp;
}

} // namespace

// Hands the source's changes to its view; the source holds it weakly, so a
// view that is gone hears nothing.
class QVBaseAnnotationItemView::SourceObserver : public KeyValueObserver
{
public:
    explicit SourceObserver(QVBaseAnnotationItemView* view) : m_view(view) {}

    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object, const QVariantMap& change,
                                void* context) override
    {
        m_view->observeValueForKeyPath(keyPath, object, change, context);
    }

private:
    QVBaseAnnotationItemView* m_view;
};

std::shared_ptr<KeyValueObserver> QVBaseAnnotationItemView::itemObserver() const
{
    return m_observer;
}

QVBaseAnnotationItemView::QVBaseAnnotationItemView(const QRectF& frame)
    : QVBaseItemView(frame), m_observer(std::make_shared<SourceObserver>(this))
{
    m_clickResetTimer.setSingleShot(true);
    m_clickResetTimer.setInterval(kClickResetMilliseconds);
    connect(&m_clickResetTimer, &QTimer::timeout, this, [this] { resetClick(); });
    // The base constructor's set-up could not reach this class's additions.
    addGesture();
    addShortcutEvent();
}

QVBaseAnnotationItemView::~QVBaseAnnotationItemView()
{
    removeObserver();
    m_shortcutToken.reset();
    m_clickResetTimer.stop();
}

void QVBaseAnnotationItemView::setup()
{
    QVBaseItemView::setup();
    addGesture();
    addShortcutEvent();
}

void QVBaseAnnotationItemView::addGesture() {}

void QVBaseAnnotationItemView::addShortcutEvent()
{
    m_shortcutToken.reset();
    QPointer<QVBaseAnnotationItemView> self(this);
    m_shortcutToken = platform::NotificationCenter::defaultCenter().addObserverForName(
        kPressShortcutsNotification, nullptr, [self](const platform::Notification& notification) {
            if (self)
                self->shortcutEvent(notification);
        });
}

void QVBaseAnnotationItemView::removeObserver()
{
    if (m_observedSource) {
        m_observedSource->qvRemoveObserver(m_observer.get(), QVSource::kSelectedKey);
        m_observedSource->qvRemoveObserver(m_observer.get(), QVSource::kHiddenKey);
    }
    if (m_observedRender)
        m_observedRender->qvRemoveObserver(m_observer.get(), QVRenderParameter::kMirrorTypeKey);
    if (m_observedAnimation) {
        for (const QString& key : annotationItemAnimationKeys())
            m_observedAnimation->qvRemoveObserver(m_observer.get(), key);
    }
    m_observedSource.reset();
    m_observedRender.reset();
    m_observedAnimation.reset();
}

void QVBaseAnnotationItemView::setSource(const SourcePtr& source)
{
    removeObserver();
    QVBaseItemView::setSource(source);
    if (source) {
        constexpr int options = KeyValueObservable::OptionNew;
        source->qvAddObserver(m_observer, QVSource::kSelectedKey, options, nullptr);
        source->qvAddObserver(m_observer, QVSource::kHiddenKey, options, nullptr);
        m_observedSource = source;
        m_observedRender = source->parameter()->renderParameter();
        if (m_observedRender)
            m_observedRender->qvAddObserver(m_observer, QVRenderParameter::kMirrorTypeKey, options, nullptr);
        m_observedAnimation = source->animation();
        for (const QString& key : annotationItemAnimationKeys())
            m_observedAnimation->qvAddObserver(m_observer, key, options, nullptr);
    }
    if (DottedView* frameView = dottedView())
        frameView->setSource(source);
}

void QVBaseAnnotationItemView::setCurrentTime(double currentTime)
{
    QVBaseItemView::setCurrentTime(currentTime);
    QPointer<QVBaseAnnotationItemView> self(this);
    QVVideoGeneral::mainTheadHandler([self] {
        if (self)
            self->placeAnchorView();
    });
}

void QVBaseAnnotationItemView::placeAnchorView()
{
    platform::LayerView* marker = anchorView();
    if (!marker || !source())
        return;
    const double g = state() == StateAnimationPreview ? 0 : 2 * borderWidth();
    const QPointF f = anchorFractionNow();
    const QRectF frame = this->frame();
    marker->setFrame(QRectF((frame.width() - g) * f.x(), (frame.height() - g) * f.y(), kAnnotationAnchorSide,
                            kAnnotationAnchorSide));
}

void QVBaseAnnotationItemView::observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                                      const QVariantMap&, void*)
{
    const SourcePtr& source = this->source();
    if (!source)
        return;
    if (object == source.get()) {
        if (keyPath == QVSource::kSelectedKey) {
            setIsSelected(source->selected());
        } else if (keyPath == QVSource::kHiddenKey) {
            setHidden(source->hidden());
            if (isHidden())
                source->setSelected(false);
        }
    } else if (object == m_observedRender.get() && keyPath == QVRenderParameter::kMirrorTypeKey) {
        refreshUI();
    }
}

void QVBaseAnnotationItemView::setIsSelected(bool isSelected)
{
    m_isSelected = isSelected;
    // The frame follows after the current event, so a press that selects
    // does not find handles it could not have aimed at.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const bool selected = m_isSelected;
            if (DottedView* frameView = dottedView()) {
                frameView->setHidden(!selected);
                frameView->setNeedsDisplay();
            }
            if (platform::LayerView* marker = anchorView())
                marker->setHidden(!selected || (isTextOrDrawing() && state() == StateEditing));
            setNeedsDisplay();
            if (!selected)
                setGestureOperationType(OperationNone);
        },
        Qt::QueuedConnection);
    if (isSelected)
        postNotification(kSelectedSourceNotification, QVariant::fromValue(this));
}

void QVBaseAnnotationItemView::setState(std::int64_t state)
{
    QVBaseItemView::setState(state);
    DottedView* frameView = dottedView();
    platform::LayerView* marker = anchorView();
    const bool selected = state == StateSelected || state == StateEditing;
    bool markerShown = selected;
    if (state == StateEditing) {
        markerShown = !isTextOrDrawing();
    } else if (state == StateSelected) {
        const QVProjectPtr project = QVProjectManager::defaultManager().currentProject();
        markerShown = !(project && project->projectEditAnnotationType() == 3);
    }
    if (frameView)
        frameView->setHidden(!selected);
    if (marker)
        marker->setHidden(!markerShown);
    m_isSelected = selected;
    if (!selected)
        setGestureOperationType(OperationNone);
    if (frameView) {
        frameView->setState(state);
        frameView->setNeedsDisplay();
    }
    setNeedsDisplay();
}

void QVBaseAnnotationItemView::setIsHodleCommand(bool isHodleCommand)
{
    QVBaseItemView::setIsHodleCommand(isHodleCommand);
    if (DottedView* frameView = dottedView())
        frameView->setIsHodleCommand(isHodleCommand);
    if (!isTextOrDrawing())
        return;
    if (isHodleCommand && state() == StateEditing)
        setState(StateSelected);
    else if (!isHodleCommand && state() == StateSelected)
        setState(StateEditing);
}

void QVBaseAnnotationItemView::removeFromSuperview()
{
    if (m_dottedView)
        m_dottedView->removeFromSuperview();
    QVBaseItemView::removeFromSuperview();
}

void QVBaseAnnotationItemView::setGestureOperationType(std::int64_t type)
{
    m_gestureOperationType = type;
    if (DottedView* frameView = dottedView())
        frameView->setGestureOperationType(type);
}

DottedView* QVBaseAnnotationItemView::dottedView()
{
    if (m_disableWireFrame)
        return nullptr;
    if (!m_dottedView) {
        m_dottedView = std::make_unique<DottedView>(bounds());
        m_dottedView->setItemView(this);
        m_dottedView->setSource(source());
        m_dottedView->setState(state());
        m_dottedView->setHidden(!m_isSelected);
        addSubview(m_dottedView.get());
    }
    return m_dottedView.get();
}

platform::LayerView* QVBaseAnnotationItemView::anchorView()
{
    if (!m_anchorView) {
        const QVSourceItemViewConfig& config = QVVideoCustomConfig::sourceItemViewConfig();
        if (!config.isNeedAnchor())
            return nullptr;
        m_anchorView = std::make_unique<platform::LayerView>(
            QRectF(0, 0, kAnnotationAnchorSide, kAnnotationAnchorSide));
        m_anchorView->setHidden(true);
        m_anchorView->setBackgroundColor(Qt::white);
        m_anchorView->setBorderWidth(1.5);
        m_anchorView->setBorderColor(config.lineColor());
        addSubview(m_anchorView.get());
    }
    return m_anchorView.get();
}

bool QVBaseAnnotationItemView::isSupportEdit() const
{
    const SourcePtr& source = this->source();
    return QVSourceItemViewConfig::isSupportEdit(QVVideoCustomConfig::supportSelectType(),
                                                 source && source->isClipSource());
}

bool QVBaseAnnotationItemView::isTextOrDrawing() const
{
    const SourcePtr& source = this->source();
    if (!source)
        return false;
    return source->sourceType() == QVSource::TextSource ||
           (source->sourceType() == QVSource::ImageSource && source->subType() == QVSource::DrawingSubType);
}

QPointF QVBaseAnnotationItemView::anchorFractionNow() const
{
    if (!source())
        return {};
    const QPointF f = anchorFraction(anchor());
    return {std::isfinite(f.x()) ? f.x() : 0, std::isfinite(f.y()) ? f.y() : 0};
}

bool QVBaseAnnotationItemView::isProjectPlaying() const
{
    const SourcePtr& source = this->source();
    const QVProjectPtr project = source ? source->project() : nullptr;
    return project && project->viewState().isPlaying;
}

bool QVBaseAnnotationItemView::isDrawingEditedElsewhere() const
{
    const SourcePtr& source = this->source();
    const QVProjectPtr project = QVProjectManager::defaultManager().currentProject();
    if (!source || !project || source->subType() != QVSource::DrawingSubType)
        return false;
    const std::int64_t type = project->projectEditAnnotationType();
    return type != 0 && type != 2;
}

void QVBaseAnnotationItemView::postNotification(const QString& name, const QVariant& object)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(name, this, {{kObjectKey, object}});
}

void QVBaseAnnotationItemView::postKeyFrameChange(std::int64_t type, const QVariant& value, std::int64_t state)
{
    postNotification(kDidChangedKeyFrameNotification,
                     QVariantMap{{kTypeKey, qint64(type)}, {kValueKey, value}, {kStateKey, qint64(state)}});
}

void QVBaseAnnotationItemView::postDelete()
{
    const QVariantList sources{QVariant::fromValue(source())};
    postNotification(kVideoSourcesVariationNotification,
                     QVariantMap{{kOperationKey, kDeleteOperation}, {kSourcesKey, sources}});
    removeFromSuperview();
}

// --- Gestures ---

void QVBaseAnnotationItemView::mouseDown(platform::LayerEvent& event)
{
    postNotification(kDidBeginChangeKeyFrameNotification, QVariant::fromValue(source()));
    if (isDrawingEditedElsewhere()) {
        QVBaseItemView::mouseDown(event);
        return;
    }
    if (!isSupportEdit() || isProjectPlaying())
        return;

    ++m_clickNumber;
    if (m_clickNumber == 1) {
        const SourcePtr& source = this->source();
        const QVProjectPtr project = source ? source->project() : nullptr;
        if (m_isSelected) {
            postNotification(kSingleTapEventNotification, QVariant::fromValue(this));
        } else if (project && (project->annotations().contains(source) || project->assetClips().contains(source))) {
            project->setCurrentSource(source);
        } else {
            setIsSelected(true);
        }
        m_startPoint = event.locationInView(superview());
        m_startRect = frame();
        m_startAngle = angle();
        // A release reports what this press holds until a drag writes new
        // values, never what an earlier gesture left.
        m_endPosition = KeyValuesModel::fetchKeyValuePoint(source, QVKeyFramesParameter::Position, currentTime());
        m_endScale = KeyValuesModel::fetchKeyValuePoint(source, QVKeyFramesParameter::Scale, currentTime());
        m_oldAngle = angle();
        beginMoveWithPoint(event.locationInView(this));
        m_isPressDown = true;
    } else {
        postNotification(kDoubleTapEventNotification, QVariant::fromValue(this));
    }
    m_clickResetTimer.start();
}

void QVBaseAnnotationItemView::resetClick()
{
    m_clickNumber = 0;
}

void QVBaseAnnotationItemView::beginMoveWithPoint(const QPointF& point)
{
    m_scaleIndex = kNoHandle;
    if (!(m_gestureOperationType & OperationRotate))
        setGestureOperationType(OperationMove);
    const double h = DottedView::nodeHalfWidth();
    DottedView* frameView = m_isSelected ? dottedView() : nullptr;
    if (frameView && frameView->verticesP()) {
        const QPointF p = convertPoint(point, frameView);
        const DottedView::Vertices& vertices = *frameView->verticesP();
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            if (i == 4)
                continue;
            const QRectF square(vertices[i] - QPointF(h, h), QSizeF(2 * h, 2 * h));
            if (square.contains(p)) {
                m_scaleIndex = std::int64_t(i);
                setGestureOperationType(OperationResize);
                break;
            }
        }
    }
    changeHandle(convertPoint(point, superview()), m_gestureOperationType, GestureBegan);
}

void QVBaseAnnotationItemView::mouseDragged(platform::LayerEvent& event)
{
    if (isDrawingEditedElsewhere()) {
        QVBaseItemView::mouseDragged(event);
        return;
    }
    if (!isSupportEdit() || isProjectPlaying() || !m_isPressDown)
        return;
    changeHandle(event.locationInView(superview()), m_gestureOperationType, GestureChanged);
}

void QVBaseAnnotationItemView::mouseUp(platform::LayerEvent& event)
{
    if (isDrawingEditedElsewhere()) {
        QVBaseItemView::mouseUp(event);
        return;
    }
    const bool gestureBegan = m_isPressDown;
    m_isPressDown = false;
    // Only a press that began a gesture has an end to report; a release
    // during playback ends nothing.
    if (!gestureBegan || isProjectPlaying())
        return;
    if (m_isSelected) {
        if (m_gestureOperationType & OperationMove)
            postKeyFrameChange(QVKeyFramesParameter::Position, m_endPosition, GestureEnded);
        if (m_gestureOperationType & OperationResize)
            postKeyFrameChange(QVKeyFramesParameter::Scale, m_endScale, GestureEnded);
        if (m_gestureOperationType & OperationRotate)
            postKeyFrameChange(QVKeyFramesParameter::Rotate, m_oldAngle, GestureEnded);
        postNotification(kDidEndKeyFrameNotification, QVariant::fromValue(source()));
    }
    changeHandle(event.locationInView(superview()), m_gestureOperationType, GestureEnded);
}

void QVBaseAnnotationItemView::rightMouseDown(platform::LayerEvent& event)
{
    const SourcePtr& source = this->source();
    if (!isSupportEdit() || isProjectPlaying() || !source || !source->selected())
        return;
    if (m_previewSourceViewDidRightMouseDown)
        m_previewSourceViewDidRightMouseDown(this, source, event);
}

void QVBaseAnnotationItemView::changeHandle(const QPointF& point, std::int64_t operation, std::int64_t state)
{
    if (operation & OperationRotate)
        changeAngle(point, state);
    if (operation & OperationMove)
        changePostion(point, state);
    if (operation & OperationResize)
        changeScale(point, state);
    if (state == GestureEnded && m_operationHandler)
        m_operationHandler();
}

QPointF QVBaseAnnotationItemView::moveAutomaticCalibration(const QPointF& point) const
{
    return point;
}

void QVBaseAnnotationItemView::changePostion(const QPointF& point, std::int64_t state)
{
    const QPointF origin = moveAutomaticCalibration(m_startRect.topLeft() + (point - m_startPoint));
    if (state == GestureChanged) {
        setFrame(QRectF(origin, m_startRect.size()));
        changePositionKeyframe(frame());
    } else if (state == GestureEnded) {
        changePositionKeyframe(frame());
        updateFrameWithKeyframe();
    }
}

void QVBaseAnnotationItemView::changeScale(const QPointF& point, std::int64_t state)
{
    setFrame(m_startRect);
    const QPointF delta = point - m_startPoint;
    const QPointF localDelta =
        convertPointFromView(point, superview()) - convertPointFromView(m_startPoint, superview());
    QRectF r = resizeRectWithHandle(m_startRect, m_scaleIndex, delta, localDelta);

    const SourcePtr& source = this->source();
    if (source) {
        bool keepsAspect = m_scaleType == 1;
        if (source->isClipSource()) {
            const QVRenderParameterPtr& render = source->parameter()->renderParameter();
            const bool freeCrop = render && render->cropFilter() && render->cropFilter()->cropType() == 3;
            keepsAspect = !(freeCrop && m_scaleType != 1);
        }
        const QVProjectPtr project = source->project();
        if (keepsAspect && project) {
            const QSizeF videoSize = project->videoSize();
            r = keepAspectRatio(r, m_startRect,
                                source->frameWithContainerSize(videoSize.width(), videoSize.height()).size());
        }
    }

    setFrameRotation(0);
    setFrame(r);
    setFrameRotation(angle());
    if (state == GestureEnded) {
        updateFrameWithKeyframe();
    } else if (state == GestureChanged) {
        changePositionKeyframe(r);
        changeScaleKeyframe(r);
        refreshUI();
    }
}

void QVBaseAnnotationItemView::changeAngle(const QPointF& point, std::int64_t state)
{
    const QPointF f = anchorFractionNow();
    const QPointF pivotInItem(m_startRect.width() * f.x(), m_startRect.height() * f.y());
    const QPointF pivot = convertPoint(pivotInItem, superview());
    if (state == GestureChanged) {
        const float a1 = std::atan2(float(point.y() - pivot.y()), float(point.x() - pivot.x()));
        const float a0 = std::atan2(float(m_startPoint.y() - pivot.y()), float(m_startPoint.x() - pivot.x()));
        int n = int(m_startAngle + (a1 - a0) * kAnnotationItemDegrees);
        n = (n + 360) % 360;
        const double a = rotateAutomaticCalibration(n);
        // The frame keeps the turn it had at the press; the layer adds the
        // rest about the anchor, which stays where it is.
        setAffineTransform(QTransform());
        setAnchorPoint(f);
        setAffineTransform(QTransform().translate(pivotInItem.x(), pivotInItem.y()).rotate(a - frameRotation()));
        setAngle(float(a));
        m_oldAngle = a;
        changeRotateKeyframe(a);
    } else if (state == GestureEnded) {
        changeRotateKeyframe(angle());
        updateFrameWithKeyframe();
    }
}

// --- Key frames ---

QRectF QVBaseAnnotationItemView::unturnedRect(const QRectF& viewRect) const
{
    if (!source() || frameRotation() == 0)
        return viewRect;
    const QPointF offset = anchorTurnOffset(viewRect.size(), frameRotation());
    if (!std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return viewRect;
    return viewRect.translated(-offset);
}

void QVBaseAnnotationItemView::changePositionKeyframe(const QRectF& viewRect)
{
    const QPointF origin = viewFrameToBaseFrame(unturnedRect(viewRect)).topLeft();
    if (source())
        KeyValuesModel::setKeyFrameParameterWithValue(origin, source(), QVKeyFramesParameter::Position,
                                                      currentTime(), false);
    postKeyFrameChange(QVKeyFramesParameter::Position, origin, GestureChanged);
    m_endPosition = origin;
}

void QVBaseAnnotationItemView::changeScaleKeyframe(const QRectF& viewRect)
{
    const double m = kAnnotationItemMinimumSize * scale();
    const QRectF base = viewFrameToBaseFrame(viewRect);
    const QSizeF size = source() ? source()->baseFrame().size() : QSizeF();
    const QPointF factors(std::max(m, base.width()) / size.width(), std::max(m, base.height()) / size.height());
    if (source())
        KeyValuesModel::setKeyFrameParameterWithValue(factors, source(), QVKeyFramesParameter::Scale,
                                                      currentTime(), false);
    postKeyFrameChange(QVKeyFramesParameter::Scale, factors, GestureChanged);
    m_endScale = factors;
}

void QVBaseAnnotationItemView::changeRotateKeyframe(double angle)
{
    if (source())
        KeyValuesModel::setKeyFrameParameterWithValue(angle, source(), QVKeyFramesParameter::Rotate,
                                                      currentTime(), false);
    postKeyFrameChange(QVKeyFramesParameter::Rotate, angle, GestureChanged);
}

void QVBaseAnnotationItemView::changeAnchorKeyframe(const QPointF& anchor)
{
    if (source())
        KeyValuesModel::setKeyFrameParameterWithValue(anchor, source(), QVKeyFramesParameter::Anchor,
                                                      currentTime(), false);
}

// --- Menu and keys ---

void QVBaseAnnotationItemView::menuAction(const QAction* action)
{
    if (action)
        menuActionWithTitle(action->text());
}

void QVBaseAnnotationItemView::menuActionWithTitle(const QString& title)
{
    const SourcePtr& source = this->source();
    if (title == QLatin1String("Rotate")) {
        setGestureOperationType(OperationRotate);
    } else if (title == QLatin1String("Delete")) {
        postDelete();
    } else if (title == QLatin1String("Edit")) {
        postNotification(kEditTextAnnotationNotification, QVariant::fromValue(this));
    } else if (title == QLatin1String("Show Keyframe Animation")) {
        postNotification(kSetKeyFrameAnnotationNotification, QVariant::fromValue(this));
    } else if (title == QLatin1String("HorizontalMirror") || title == QLatin1String("VerticalMirror")) {
        const QVRenderParameterPtr render = source ? source->parameter()->renderParameter() : nullptr;
        if (render) {
            if (title == QLatin1String("HorizontalMirror"))
                render->setIsHorizontalMirror(!render->isHorizontalMirror());
            else
                render->setIsVerticalMirror(!render->isVerticalMirror());
        }
        if (m_operationHandler)
            m_operationHandler();
    } else if (title == QLatin1String("Hidden") || title == QLatin1String("Show")) {
        if (source)
            source->setHidden(title == QLatin1String("Hidden"));
    }
}

void QVBaseAnnotationItemView::shortcutEvent(const platform::Notification& notification)
{
    const QVProjectPtr project = QVProjectManager::defaultManager().currentProject();
    if (!project || !source() || project->currentSource() != source())
        return;
    const platform::LayerEvent event = notification.userInfo.value(kObjectKey).value<platform::LayerEvent>();
    const int code = annotationShortcutKeyCode(event.key());
    const bool command = event.modifierFlags() & Qt::ControlModifier;
    const bool shift = event.modifierFlags() & Qt::ShiftModifier;
    const std::int64_t editType = project->projectEditAnnotationType();
    const bool editsInPlace = editType == 2 || editType == 3;

    if (command && code != ShortcutKeyReturn) {
        if (editsInPlace)
            setIsHodleCommand(true);
    } else if (command) {
        if (isTextOrDrawing())
            setIsHodleCommand(false);
    } else if (editsInPlace) {
        setIsHodleCommand(false);
    }

    if (code != ShortcutKeyEscape && (m_gestureOperationType == OperationNone || annotationItemFocusTakesText()))
        return;

    if (shift) {
        if (annotationItemIsArrow(code))
            moveWithMargin(10, event);
    } else if (command) {
        if (code == ShortcutKeyR)
            setGestureOperationType(OperationRotate);
        else if (code == ShortcutKeyT)
            setGestureOperationType(OperationTransform);
    } else if (code == ShortcutKeyEscape) {
        setState(StateIdle);
        project->setCurrentSource(nullptr);
    } else if (code == ShortcutKeyDelete) {
        postDelete();
    } else if (annotationItemIsArrow(code)) {
        moveWithMargin(1, event);
    }
}

void QVBaseAnnotationItemView::moveWithMargin(double margin, const platform::LayerEvent& event)
{
    QRectF frame = this->frame();
    switch (annotationShortcutKeyCode(event.key())) {
    case ShortcutKeyLeft:
        frame.translate(-margin, 0);
        break;
    case ShortcutKeyRight:
        frame.translate(margin, 0);
        break;
    case ShortcutKeyDown:
        frame.translate(0, -margin);
        break;
    case ShortcutKeyUp:
        frame.translate(0, margin);
        break;
    default:
        return;
    }
    setFrame(frame);
    changePositionKeyframe(frame);
    if (m_operationHandler)
        m_operationHandler();
}

} // namespace engine
