#include "view/LeafDrawView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace inkpane {

namespace {

// Input points are drawing-buffer pixels; the overlay's bitmap is smaller,
// which keeps the per-move refill cheap and the blurred edge soft.
constexpr double leafBitmapScale = 0.6;

constexpr QImage::Format leafBitmapFormat = QImage::Format_RGBA8888_Premultiplied;

} // namespace

LeafDrawView::LeafDrawView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame.toRect());
    // The drawing view beneath receives the strokes and passes them on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    initContext();
}

void LeafDrawView::initContext()
{
    followParent();
    _graphSize = QSizeF(std::round(float(width()) * float(leafBitmapScale)),
                        std::round(float(height()) * float(leafBitmapScale)));
    if (_data.isNull() && !_graphSize.isEmpty()) {
        _data = QImage(_graphSize.toSize(), leafBitmapFormat);
        _data.fill(Qt::transparent);
    }
    _path.setFillRule(Qt::WindingFill);
    _gaussianRadius = 1;
}

void LeafDrawView::followParent()
{
    if (!parentWidget())
        return;
    parentWidget()->installEventFilter(this);
    _parentSize = parentWidget()->size();
}

bool LeafDrawView::event(QEvent* event)
{
    // Added to another view, the overlay follows that one.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    else if (event->type() == QEvent::ParentChange)
        followParent();
    return QWidget::event(event);
}

bool LeafDrawView::eventFilter(QObject* watched, QEvent* event)
{
    // Keep covering the parent: grow and shrink with it.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        const QSize parentSize = static_cast<QResizeEvent*>(event)->size();
        resize(size() + parentSize - _parentSize);
        _parentSize = parentSize;
    }
    return QWidget::eventFilter(watched, event);
}

void LeafDrawView::drawWithBegin(QPointF point)
{
    const QPointF q = point * leafBitmapScale;
    _path = QPainterPath(q);
    _path.setFillRule(Qt::WindingFill);
    _beginPoint = q;
    _lastPoint = q;
    _lastRenderPoint = q;
    _updateRect = QRectF(QPointF(), _graphSize);
    _isClear = true;
}

void LeafDrawView::drawWithMove(QPointF point)
{
    const QPointF q = point * leafBitmapScale;
    const QPointF middle = (q + _lastPoint) * 0.5;
    _path.quadTo(_lastPoint, middle);
    _updateRect = updateRectForStartP(_beginPoint, _lastRenderPoint, middle);
    _lastRenderPoint = middle;
    _isClear = false;
    updateDrawView();
    _lastPoint = q;
}

void LeafDrawView::drawWithEnd(QPointF point)
{
    const QPointF q = point * leafBitmapScale;
    _path.quadTo(_lastPoint, q);
    _isClear = true;
    _updateRect = QRectF(QPointF(), _graphSize);
    // The blur waits for a later turn of the event loop; it takes the outline
    // as it is now, whatever stroke has begun by then.
    QMetaObject::invokeMethod(
        this,
        [this, outline = _path] {
            update();
            QImage bitmap;
            if (!_data.isNull()) {
                bitmap = QImage(_data.size(), leafBitmapFormat);
                fillOutline(bitmap, outline);
            }
            const QImage picture = boxblurImage(bitmap, _gaussianRadius);
            if (_complention)
                _complention(picture, _graphSize);
        },
        Qt::QueuedConnection);
    _lastPoint = q;
}

void LeafDrawView::drawWithCanceled(QPointF)
{
    _isClear = true;
    update();
}

void LeafDrawView::updateDrawView()
{
    updateDrawViewForOnline(true);
}

void LeafDrawView::updateDrawViewForOnline(bool online)
{
    if (_data.isNull())
        return;
    fillOutline(_data, _path);
    if (!online)
        return;
    const qreal sx = width() / _graphSize.width();
    const qreal sy = height() / _graphSize.height();
    const QRectF area(_updateRect.x() * sx, _updateRect.y() * sy, _updateRect.width() * sx,
                      _updateRect.height() * sy);
    update(area.toAlignedRect());
}

void LeafDrawView::fillOutline(QImage& bitmap, const QPainterPath& outline) const
{
    bitmap.fill(Qt::transparent);
    if (!_renderColor.isValid())
        return;
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, _renderColor);
}

QRectF LeafDrawView::updateRectForStartP(QPointF start, QPointF prePoint, QPointF currentPoint) const
{
    const float w = float(_graphSize.width());
    const float h = float(_graphSize.height());
    const auto xs = {float(start.x()), float(prePoint.x()), float(currentPoint.x())};
    const auto ys = {float(start.y()), float(prePoint.y()), float(currentPoint.y())};
    const float left = std::clamp(std::min(xs), 0.f, w);
    const float top = std::clamp(std::min(ys), 0.f, h);
    const float right = std::clamp(std::max(xs), 0.f, w);
    const float bottom = std::clamp(std::max(ys), 0.f, h);
    return {left, top, right - left, bottom - top};
}

void LeafDrawView::paintEvent(QPaintEvent*)
{
    // The filled shape shows only between the first move and the end of a
    // stroke; otherwise the overlay stays transparent.
    if (_isClear || _data.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), _data);
}

namespace {

// Running sums over a window of `radius` either side along one line of
// `count` values spaced `stride` apart, the ends extended: sum[i] is the sum
// of values[clamp(i + t)] for t in -radius..radius.
template <typename In, typename Out>
void leafWindowSums(const In* values, qsizetype stride, int count, int radius, Out* sums, qsizetype sumStride)
{
    const auto at = [&](qsizetype i) { return Out(values[std::clamp<qsizetype>(i, 0, count - 1) * stride]); };
    Out sum = Out(radius) * at(0);
    for (qsizetype t = 0; t <= radius; ++t)
        sum += at(t);
    for (int i = 0; i < count; ++i) {
        sums[i * sumStride] = sum;
        sum += at(i + radius + 1);
        sum -= at(i - radius);
    }
}

} // namespace

QImage LeafDrawView::boxblurImage(const QImage& image, double blur)
{
    if (image.isNull())
        return {};
    // The window's side is odd, so it centres on each pixel; 1 leaves the
    // picture as it is. It is bounded to keep the sums in range.
    int side = int(std::clamp(std::trunc(blur), 1.0, 65535.0));
    if (side % 2 == 0)
        ++side;
    const int radius = side / 2;
    const QImage source = image.convertToFormat(leafBitmapFormat);
    const int w = source.width();
    const int h = source.height();

    // Row sums first, then column sums of those; all four channels alike.
    std::vector<uint32_t> rowSums(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uchar* line = source.constScanLine(y);
        for (int c = 0; c < 4; ++c)
            leafWindowSums(line + c, 4, w, radius, rowSums.data() + (size_t(y) * w * 4) + c, 4);
    }
    QImage result(w, h, leafBitmapFormat);
    const uint64_t area = uint64_t(side) * side;
    std::vector<uint64_t> columnSums(h);
    for (int x = 0; x < w; ++x) {
        for (int c = 0; c < 4; ++c) {
            leafWindowSums(rowSums.data() + size_t(x) * 4 + c, qsizetype(w) * 4, h, radius, columnSums.data(), 1);
            for (int y = 0; y < h; ++y)
                result.scanLine(y)[x * 4 + c] = uchar((columnSums[y] + area / 2) / area);
        }
    }
    return result;
}

QImage LeafDrawView::coreBlurImage(const QImage& image, double blur)
{
    if (image.isNull())
        return {};
    const QImage source = image.convertToFormat(leafBitmapFormat);
    if (!(blur > 0))
        return source;
    // The Gaussian reaches three standard deviations; the picture grows by
    // that much on every side, transparent beyond the input.
    const int reach = int(std::ceil(3 * std::min(blur, 4096.0)));
    std::vector<float> weights(size_t(reach) * 2 + 1);
    float total = 0;
    for (int t = -reach; t <= reach; ++t) {
        weights[size_t(t + reach)] = float(std::exp(-double(t) * t / (2 * blur * blur)));
        total += weights[size_t(t + reach)];
    }
    for (float& weight : weights)
        weight /= total;

    const int w = source.width();
    const int h = source.height();
    const int outW = w + 2 * reach;
    const int outH = h + 2 * reach;
    // Across first, from the input rows into the output's columns.
    std::vector<float> across(size_t(outW) * h * 4, 0.f);
    for (int y = 0; y < h; ++y) {
        const uchar* line = source.constScanLine(y);
        float* out = across.data() + size_t(y) * outW * 4;
        for (int x = 0; x < w; ++x)
            for (int t = 0; t <= 2 * reach; ++t)
                for (int c = 0; c < 4; ++c)
                    out[size_t(x + t) * 4 + c] += weights[size_t(t)] * line[x * 4 + c];
    }
    QImage result(outW, outH, leafBitmapFormat);
    result.fill(Qt::transparent);
    std::vector<float> column(size_t(outH) * 4);
    for (int x = 0; x < outW; ++x) {
        std::fill(column.begin(), column.end(), 0.f);
        for (int y = 0; y < h; ++y)
            for (int t = 0; t <= 2 * reach; ++t)
                for (int c = 0; c < 4; ++c)
                    column[size_t(y + t) * 4 + c] += weights[size_t(t)] * across[(size_t(y) * outW + x) * 4 + c];
        for (int y = 0; y < outH; ++y)
            for (int c = 0; c < 4; ++c)
                result.scanLine(y)[x * 4 + c] = uchar(std::clamp(std::lround(column[size_t(y) * 4 + c]), 0L, 255L));
    }
    return result;
}

} // namespace inkpane
