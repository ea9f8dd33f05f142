#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTransform>

class QImage;
class QPainter;

namespace platform {

class LayerView;
class LayerViewHost;

// One input event as a view tree sees it. Locations are in window coordinates:
// the host's area with the origin at its bottom-left corner and y growing
// upward. A handler that does not want an event passes it on (the default
// handlers of LayerView do); an event that leaves the tree unhandled is
// ignored, so Qt offers it to the host's parent widget.
class LayerEvent
{
public:
    enum class Type {
        MouseDown,
        MouseDragged,
        MouseUp,
        RightMouseDown,
        RightMouseDragged,
        RightMouseUp,
        MouseMoved,
        MouseEntered,
        MouseExited,
        ScrollWheel,
        KeyDown,
        KeyUp,
    };

    static LayerEvent mouse(Type type, const QPointF& locationInWindow, Qt::KeyboardModifiers modifiers = {},
                            int clickCount = 1, double timestamp = 0);
    static LayerEvent scroll(const QPointF& locationInWindow, const QPointF& scrollingDelta,
                             Qt::KeyboardModifiers modifiers = {}, double timestamp = 0);
    // `key` is a Qt::Key.
    static LayerEvent keyboard(Type type, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {},
                               bool isARepeat = false, double timestamp = 0);

    Type type() const { return m_type; }
    QPointF locationInWindow() const { return m_location; }
    // The location in `view`'s bounds coordinates.
    QPointF locationInView(const LayerView* view) const;
    Qt::KeyboardModifiers modifierFlags() const { return m_modifiers; }
    int clickCount() const { return m_clickCount; }
    // Seconds; only differences between events mean anything.
    double timestamp() const { return m_timestamp; }
    // Wheel movement in pixels (angle-only wheels: an eighth of a degree per unit), y positive away from the user.
    QPointF scrollingDelta() const { return m_scrollingDelta; }
    int key() const { return m_key; }
    QString characters() const { return m_text; }
    bool isARepeat() const { return m_isARepeat; }

    // Whether some view took the event; LayerView's default handlers clear it
    // when the event runs off the top of the tree.
    bool isAccepted() const { return m_accepted; }
    void setAccepted(bool accepted) { m_accepted = accepted; }

private:
    Type m_type = Type::MouseMoved;
    QPointF m_location;
    QPointF m_scrollingDelta;
    Qt::KeyboardModifiers m_modifiers;
    int m_clickCount = 0;
    int m_key = 0;
    QString m_text;
    bool m_isARepeat = false;
    double m_timestamp = 0;
    bool m_accepted = true;
};

// A view of our own view tree: a rectangle that draws with QPainter, may be
// turned, scaled and mirrored, and takes mouse and key events. Qt widgets
// cannot turn, which overlays on the picture must, so these views stand in for
// widgets there; one LayerViewHost widget shows a tree.
//
// Coordinates are y-up: a frame is given in the superview's bounds
// coordinates with the origin at the bottom-left, positive angles turn
// counter-clockwise. A view maps its bounds coordinates into its superview's
// like this, innermost first:
//   1. minus the bounds origin;
//   2. the layer transform (`affineTransform`), applied about the anchor point
//      (a fraction of the size, (0, 0) by default);
//   3. the frame rotation, about the frame origin;
//   4. plus the frame origin;
//   5. the superview's `sublayerTransform`, applied about the superview's
//      anchor point.
// Setting the frame (or its origin or size) or a frame rotation returns the
// layer to anchor (0, 0) and an identity layer transform, as the view's own
// geometry owns its layer; the sublayer transform stays. Setting the anchor
// point keeps the layer's position, so the frame origin moves.
//
// The tree does not own its views: whoever makes a view keeps it (a member, a
// unique_ptr, a list). Destroying a view takes it out of its superview and
// leaves its subviews without one. Hold views weakly with QPointer; the
// QObject parent plays no part in the tree.
//
// Main thread only.
class LayerView : public QObject
{
    Q_OBJECT

public:
    // Bits of `autoresizingMask`: which of the margins and sizes follow a
    // change of the superview's size. Y margins are in y-up terms: the min-Y
    // margin is the one at the bottom.
    enum AutoresizingMask : unsigned {
        ViewNotSizable = 0,
        ViewMinXMargin = 1,
        ViewWidthSizable = 2,
        ViewMaxXMargin = 4,
        ViewMinYMargin = 8,
        ViewHeightSizable = 16,
        ViewMaxYMargin = 32,
    };

    explicit LayerView(const QRectF& frame = {});
    ~LayerView() override;

    // Geometry.
    QRectF frame() const;
    virtual void setFrame(const QRectF& frame);
    void setFrameOrigin(const QPointF& origin);
    void setFrameSize(const QSizeF& size);
    // The bounds share the frame's size; their origin shifts what the view
    // and its subviews show.
    QRectF bounds() const { return m_bounds; }
    void setBoundsOrigin(const QPointF& origin);
    // Degrees, counter-clockwise about the frame origin.
    double frameRotation() const { return m_frameRotation; }
    void setFrameRotation(double degrees);
    // The same rotation, set about the frame's centre: the frame origin moves
    // so that the centre stays where it is.
    double frameCenterRotation() const { return m_frameRotation; }
    void setFrameCenterRotation(double degrees);

    // The layer.
    QPointF anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const QPointF& anchorPoint);
    // Where the anchor point sits in the superview: the fixed point of the
    // layer transform. Setting it moves the frame.
    QPointF position() const;
    void setPosition(const QPointF& position);
    QTransform affineTransform() const { return m_affineTransform; }
    void setAffineTransform(const QTransform& transform);
    QTransform sublayerTransform() const { return m_sublayerTransform; }
    void setSublayerTransform(const QTransform& transform);

    // Appearance.
    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // Filled behind the drawing when valid; the border is drawn inside the
    // bounds, above the drawing and the subviews.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

    // Resizing.
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    // Applies the autoresizing mask after the superview's size changed from `oldSize`.
    virtual void resizeWithOldSuperviewSize(const QSizeF& oldSize);
    virtual void resizeSubviewsWithOldSize(const QSizeF& oldSize);

    // The tree. Subviews are listed back to front.
    LayerView* superview() const { return m_superview; }
    const QList<LayerView*>& subviews() const { return m_subviews; }
    enum class WindowOrder { Above, Below };
    // Puts `view` on top (or, with a relative view, just above or below it),
    // taking it from any superview it had.
    void addSubview(LayerView* view);
    void addSubview(LayerView* view, WindowOrder order, LayerView* relativeTo);
    virtual void removeFromSuperview();
    bool isDescendantOf(const LayerView* view) const;
    // The host that shows the tree, or null.
    LayerViewHost* host() const;

    // Conversions between the bounds coordinates of any two views of one
    // tree; a null view stands for the window. Rectangles convert to the
    // bounding box of their turned corners.
    QPointF convertPoint(const QPointF& point, const LayerView* toView) const;
    QPointF convertPointFromView(const QPointF& point, const LayerView* fromView) const;
    QRectF convertRect(const QRectF& rect, const LayerView* toView) const;
    QRectF convertRectFromView(const QRectF& rect, const LayerView* fromView) const;
    // Maps this view's bounds coordinates into the window's.
    QTransform transformToWindow() const;

    // The deepest visible view under `point` (in the superview's bounds
    // coordinates): front subviews first, then this view; null when the point
    // is outside this view's turned bounds or the view is hidden.
    virtual LayerView* hitTest(const QPointF& point);

    // Drawing. `drawRect` paints the view's own content; the painter is set to
    // the view's bounds coordinates (y up, so text and images need a local
    // flip) and clipped to the bounds.
    virtual void drawRect(QPainter& painter, const QRectF& dirtyRect);
    bool needsDisplay() const { return m_needsDisplay; }
    // Asks the host to paint again.
    void setNeedsDisplay(bool needsDisplay = true);
    // Draws this view and its subtree, as it is, into an image of the
    // bounds' size (transparent where nothing is drawn); the view's own
    // alpha, hidden flag and placement are left out.
    QImage snapshot();
    // Draws this view and its subtree with the painter set to the view's bounds coordinates.
    void displayTree(QPainter& painter);

    // Events. Each default passes the event to the superview; one that
    // leaves the tree is marked not accepted. Entered and exited go only to
    // the view the pointer enters or leaves.
    virtual void mouseDown(LayerEvent& event);
    virtual void mouseDragged(LayerEvent& event);
    virtual void mouseUp(LayerEvent& event);
    virtual void rightMouseDown(LayerEvent& event);
    virtual void rightMouseDragged(LayerEvent& event);
    virtual void rightMouseUp(LayerEvent& event);
    virtual void mouseMoved(LayerEvent& event);
    virtual void mouseEntered(LayerEvent& event);
    virtual void mouseExited(LayerEvent& event);
    virtual void scrollWheel(LayerEvent& event);
    virtual void keyDown(LayerEvent& event);
    virtual void keyUp(LayerEvent& event);

    // Sends the event to the handler its type names.
    void dispatchEvent(LayerEvent& event);

private:
    friend class LayerViewHost;

    // Bounds coordinates to the superview's, before the superview's sublayer transform.
    QTransform transformToFrame() const;
    // This view's bounds coordinates to the superview's, all steps included.
    QTransform transformToSuperview() const;
    void resetLayerGeometry();
    void applySize(const QSizeF& size);
    void detachFromSuperview();
    void passToSuperview(LayerEvent& event);

    LayerView* m_superview = nullptr;
    QList<LayerView*> m_subviews;
    LayerViewHost* m_host = nullptr;

    QPointF m_origin;
    QRectF m_bounds;
    double m_frameRotation = 0;
    QPointF m_anchorPoint;
    QTransform m_affineTransform;
    QTransform m_sublayerTransform;

    double m_alpha = 1;
    bool m_hidden = false;
    QColor m_backgroundColor;
    double m_borderWidth = 0;
    QColor m_borderColor = Qt::black;

    unsigned m_autoresizingMask = ViewNotSizable;
    bool m_autoresizesSubviews = true;
    bool m_needsDisplay = true;
};

} // namespace platform
