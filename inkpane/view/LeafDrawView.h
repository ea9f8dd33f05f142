#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QWidget>

#include <functional>

namespace inkpane {

// The drawing view's overlay for the leaf brush: the user traces a freehand
// outline, the overlay shows it filled with the render colour while the
// pointer moves, and when the stroke ends it softens the filled shape with a
// box blur and hands the picture to the completion callback on a later turn
// of the event loop. 2-D drawing only, on the main thread; owned by its
// parent widget, whose size it follows.
class LeafDrawView : public QWidget
{
    Q_OBJECT

public:
    // Receives the blurred picture (none when the overlay has no bitmap) and
    // the bitmap size.
    using Complention = std::function<void(const QImage& picture, QSizeF graphSize)>;

    // `frame` is in drawing-buffer pixels; the overlay's bitmap is 0.6 times
    // its size, and input points are buffer pixels (y downwards).
    explicit LeafDrawView(const QRectF& frame, QWidget* parent = nullptr);

    QSizeF graphSize() const { return _graphSize; }

    void drawWithBegin(QPointF point);
    void drawWithMove(QPointF point);
    void drawWithEnd(QPointF point);
    void drawWithCanceled(QPointF point);

    void updateDrawView();
    // Repaints the bitmap from the outline; with `online`, also redisplays
    // the area the last step changed.
    void updateDrawViewForOnline(bool online);

    // The bitmap area spanning the three points, clamped to the bitmap.
    QRectF updateRectForStartP(QPointF start, QPointF prePoint, QPointF currentPoint) const;

    // Averages every channel over a k x k window, k = trunc(blur) made odd
    // (at least 1), the edges extended.
    static QImage boxblurImage(const QImage& image, double blur);
    // A Gaussian blur of standard deviation `blur`; the picture grows by the
    // blur's reach on every side, transparent outside the input.
    static QImage coreBlurImage(const QImage& image, double blur);

    QColor renderColor() const { return _renderColor; }
    void setRenderColor(const QColor& color) { _renderColor = color; }
    float gaussianRadius() const { return _gaussianRadius; }
    void setGaussianRadius(float radius) { _gaussianRadius = radius; }
    Complention complention() const { return _complention; }
    void setComplention(Complention complention) { _complention = std::move(complention); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initContext();
    void followParent();
    // Clears `bitmap` and fills `outline` on it with the render colour.
    void fillOutline(QImage& bitmap, const QPainterPath& outline) const;

    // The parent's size when last seen, which its changes are measured from.
    QSize _parentSize;
    QSizeF _graphSize;
    QImage _data;
    QPainterPath _path;
    QPointF _beginPoint;
    QPointF _lastPoint;
    QPointF _lastRenderPoint;
    QRectF _updateRect;
    bool _isClear = true;
    float _gaussianRadius = 1;
    QColor _renderColor;
    Complention _complention;
};

} // namespace inkpane
