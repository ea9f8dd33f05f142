#pragma once

#include "engine/annotation/QVBaseItemView.h"
#include "engine/model/KeyValueObserver.h"
#include "platform/foundation/NotificationCenter.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

class QAction;

namespace engine {

class DottedView;
class KeyValueObservable;
class QVAnimation;
class QVRenderParameter;

// An overlay item the user edits on the picture: it adds to the placement of
// QVBaseItemView the selection frame with its handles, an optional anchor
// marker, single and double clicks, dragging to move, dragging a handle to
// resize, a rotate mode that snaps to right angles, the key frames those
// gestures write into the source, the context-menu actions, the keyboard
// shortcuts and the notifications that let the canvas and the editor follow.
//
// Notifications go through platform::NotificationCenter::defaultCenter() with
// this view as the sender; what each one carries (the source, this view or a
// dictionary) rides in userInfo under kObjectKey. Sources travel as
// QVBaseItemView::SourcePtr, views as QVBaseAnnotationItemView*, dictionaries
// as QVariantMap.
//
// The item listens for kPressShortcutsNotification, whose userInfo holds
// under kObjectKey the key press as a platform::LayerEvent (a Qt key and its
// modifiers; Control stands for the command key).
//
// Main thread only. The view is owned by whoever made it; it owns its
// selection frame and anchor marker.
class QVBaseAnnotationItemView : public QVBaseItemView
{
    Q_OBJECT

public:
    // Operation bits of `gestureOperationType`.
    enum GestureOperation : std::int64_t {
        OperationNone = 0,
        // Set by Command-T; moves nothing here.
        OperationTransform = 1,
        OperationMove = 2,
        OperationResize = 4,
        OperationRotate = 8,
    };
    // Gesture states handed to changeHandle and the change functions.
    enum GestureState : std::int64_t {
        GestureBegan = 1,
        GestureEnded = 2,
        GestureChanged = 3,
    };
    // `scaleIndex` when the press hit no handle.
    static constexpr std::int64_t kNoHandle = std::numeric_limits<std::int64_t>::max();
    // Presses closer together than this count as one click sequence.
    static constexpr int kClickResetMilliseconds = 200;

    static inline const QString kObjectKey = QStringLiteral("object");
    static inline const QString kDidBeginChangeKeyFrameNotification =
        QStringLiteral("DidBeginChangeKeyFrame");
    static inline const QString kSelectedSourceNotification = QStringLiteral("selectedSource");
    static inline const QString kSingleTapEventNotification = QStringLiteral("singleTapEvent");
    static inline const QString kDoubleTapEventNotification = QStringLiteral("doubleTapEvent");
    static inline const QString kDidChangedKeyFrameNotification = QStringLiteral("DidChangedKeyFrame");
    static inline const QString kDidEndKeyFrameNotification = QStringLiteral("DidEndKeyFrame");
    static inline const QString kVideoSourcesVariationNotification = QStringLiteral("VideoSourcesVariation");
    static inline const QString kSetKeyFrameAnnotationNotification = QStringLiteral("SetKeyFrameAnnotation");
    static inline const QString kEditTextAnnotationNotification = QStringLiteral("EditTextAnnotation");
    static inline const QString kPressShortcutsNotification = QStringLiteral("pressShortcuts");
    // Keys of the dictionaries of DidChangedKeyFrame and VideoSourcesVariation.
    static inline const QString kTypeKey = QStringLiteral("type");
    static inline const QString kValueKey = QStringLiteral("value");
    static inline const QString kStateKey = QStringLiteral("state");
    static inline const QString kOperationKey = QStringLiteral("operation");
    static inline const QString kSourcesKey = QStringLiteral("sources");
    static inline const QString kDeleteOperation = QStringLiteral("Delete");

    // Called with the item, its source and the event on a right click that
    // editing allows.
    using RightMouseDownHandler = std::function<void(QVBaseAnnotationItemView* item, const SourcePtr& source,
                                                     const platform::LayerEvent& event)>;

    explicit QVBaseAnnotationItemView(const QRectF& frame = {});
    ~QVBaseAnnotationItemView() override;

    // The item as it is drawn now (its band and selection frame included) in
    // an image of its bounds' size, for callers that show or save an item
    // apart from the canvas.
    QImage screenshot() { return snapshot(); }
    QImage screenCap() { return snapshot(); }

    // --- Set-up and model binding ---

    // The base set-up, then addGesture and addShortcutEvent.
    void setup() override;
    // Nothing here; a hook for subclasses.
    virtual void addGesture();
    // (Re)registers for kPressShortcutsNotification.
    virtual void addShortcutEvent();
    // Ends the observations of the source that setSource made.
    virtual void removeObserver();
    // Drops the old source's observations, binds the source, observes its
    // "selected" and "hidden", its render parameter's "mirrorType" and its
    // animation's settings (for subclasses), and hands it to the selection
    // frame.
    void setSource(const SourcePtr& source) override;
    // The base version, then places the anchor marker.
    void setCurrentTime(double currentTime) override;
    // A change of an observed property of the source, its render parameter
    // or its animation. Subclasses that override it call this version.
    virtual void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                        const QVariantMap& change, void* context);

    // --- Selection and states ---

    bool isSelected() const { return m_isSelected; }
    // Posts kSelectedSourceNotification at once when selecting; shows or
    // hides the frame and marker after the current event.
    virtual void setIsSelected(bool isSelected);
    // 0 idle, 1 and 2 selected (2 the editing state of texts and drawings);
    // other codes are idle here.
    void setState(std::int64_t state) override;
    // Texts and drawings go from state 2 to 1 while the command key is held.
    void setIsHodleCommand(bool isHodleCommand) override;
    // Takes the selection frame out first.
    void removeFromSuperview() override;

    std::int64_t gestureOperationType() const { return m_gestureOperationType; }
    // Stores the operation bits and tells the selection frame.
    virtual void setGestureOperationType(std::int64_t type);

    // The selection frame, made on first use; null when disableWireFrame is set.
    DottedView* dottedView();
    // The 8 x 8 anchor marker, made on first use; null unless the item-view
    // configuration asks for an anchor.
    platform::LayerView* anchorView();

    // Whether the configuration's selectable kinds include this item's.
    bool isSupportEdit() const;

    // --- Gestures ---

    void mouseDown(platform::LayerEvent& event) override;
    void mouseDragged(platform::LayerEvent& event) override;
    void mouseUp(platform::LayerEvent& event) override;
    void rightMouseDown(platform::LayerEvent& event) override;
    // Ends a click sequence: the next press is a first click again.
    virtual void resetClick();
    // Picks the operation and handle for a press at `point` (item
    // coordinates) and begins it.
    virtual void beginMoveWithPoint(const QPointF& point);
    // Runs the operation bits at `point` (superview coordinates) in a gesture
    // state (GestureState).
    virtual void changeHandle(const QPointF& point, std::int64_t operation, std::int64_t state);
    virtual void changePostion(const QPointF& point, std::int64_t state);
    virtual void changeScale(const QPointF& point, std::int64_t state);
    virtual void changeAngle(const QPointF& point, std::int64_t state);
    // Where a dragged origin lands: the point itself here.
    virtual QPointF moveAutomaticCalibration(const QPointF& point) const;

    // --- Key frames at `currentTime` ---

    // View rectangles (frames of this item, turned as it is); the base-frame
    // origin and the scale factors are written.
    virtual void changePositionKeyframe(const QRectF& viewRect);
    virtual void changeScaleKeyframe(const QRectF& viewRect);
    // Degrees.
    virtual void changeRotateKeyframe(double angle);
    // Base pixels; posts nothing.
    virtual void changeAnchorKeyframe(const QPointF& anchor);

    // --- Menu and keys ---

    // The action of a context-menu entry: its text is the title.
    void menuAction(const QAction* action);
    // "Rotate", "Delete", "Edit", "Show Keyframe Animation",
    // "HorizontalMirror", "VerticalMirror", "Hidden", "Show"; others do nothing.
    virtual void menuActionWithTitle(const QString& title);
    // A kPressShortcutsNotification.
    virtual void shortcutEvent(const platform::Notification& notification);
    // Moves the item `margin` points the way the arrow key says.
    virtual void moveWithMargin(double margin, const platform::LayerEvent& event);

    // --- Fields ---

    std::int64_t scaleIndex() const { return m_scaleIndex; }
    std::int64_t clickNumber() const { return m_clickNumber; }
    bool isPressDown() const { return m_isPressDown; }
    QPointF startPoint() const { return m_startPoint; }
    QRectF startRect() const { return m_startRect; }
    double startAngle() const { return m_startAngle; }
    QPointF endPosition() const { return m_endPosition; }
    QPointF endScale() const { return m_endScale; }
    double oldAngle() const { return m_oldAngle; }
    // 1 keeps the aspect ratio while resizing.
    std::int32_t scaleType() const { return m_scaleType; }
    void setScaleType(std::int32_t scaleType) { m_scaleType = scaleType; }
    bool disableWireFrame() const { return m_disableWireFrame; }
    void setDisableWireFrame(bool disable) { m_disableWireFrame = disable; }

    const RightMouseDownHandler& previewSourceViewDidRightMouseDown() const
    {
        return m_previewSourceViewDidRightMouseDown;
    }
    void setPreviewSourceViewDidRightMouseDown(RightMouseDownHandler handler)
    {
        m_previewSourceViewDidRightMouseDown = std::move(handler);
    }
    // Called when a gesture ends, after a mirror toggle and after a keyboard move.
    const std::function<void()>& operationHandler() const { return m_operationHandler; }
    void setOperationHandler(std::function<void()> handler) { m_operationHandler = std::move(handler); }

protected:
    // Hands every change it hears to observeValueForKeyPath; subclasses
    // register it for the keys they follow too.
    std::shared_ptr<KeyValueObserver> itemObserver() const;
    // Posts `name` on the default center with this view as the sender and
    // `object` under kObjectKey.
    void postNotification(const QString& name, const QVariant& object);
    // A text item, or a drawing: the kinds with an editing state.
    bool isTextOrDrawing() const;

private:
    class SourceObserver;

    // The anchor as a fraction of the base frame at `currentTime`.
    QPointF anchorFractionNow() const;
    // A frame of this item as it would be unturned: a turned item's frame
    // origin is moved to keep the anchor in place.
    QRectF unturnedRect(const QRectF& viewRect) const;
    // "DidChangedKeyFrame" with the type, value and gesture state.
    void postKeyFrameChange(std::int64_t type, const QVariant& value, std::int64_t state);
    // The project this item edits in (the source's, else the current one).
    bool isProjectPlaying() const;
    // Whether a press, drag or release is the drawing surface's to handle.
    bool isDrawingEditedElsewhere() const;
    void postDelete();
    void placeAnchorView();

    std::unique_ptr<DottedView> m_dottedView;
    std::unique_ptr<platform::LayerView> m_anchorView;
    std::shared_ptr<SourceObserver> m_observer;
    // What the observations were registered on.
    SourcePtr m_observedSource;
    std::shared_ptr<QVRenderParameter> m_observedRender;
    std::shared_ptr<QVAnimation> m_observedAnimation;
    platform::ObserverToken m_shortcutToken;
    QTimer m_clickResetTimer;

    bool m_isSelected = false;
    std::int64_t m_gestureOperationType = OperationNone;
    std::int64_t m_scaleIndex = kNoHandle;
    std::int64_t m_clickNumber = 0;
    bool m_isPressDown = false;
    QPointF m_startPoint;
    QRectF m_startRect;
    double m_startAngle = 0;
    QPointF m_endPosition;
    QPointF m_endScale;
    double m_oldAngle = 0;
    std::int32_t m_scaleType = 0;
    bool m_disableWireFrame = false;
    RightMouseDownHandler m_previewSourceViewDidRightMouseDown;
    std::function<void()> m_operationHandler;
};

} // namespace engine
