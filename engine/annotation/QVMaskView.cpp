#include "engine/annotation/QVMaskView.h"

#include "engine/model/QVVideoGeneral.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace engine {

std::unique_ptr<QVMaskView> QVMaskView::initWithFrame(const QRectF& frame, int type)
{
    switch (type) {
    case 1:
        return std::make_unique<RoundMaskView>(frame);
    case 2:
        return std::make_unique<EllipseMaskView>(frame);
    case 3:
        return std::make_unique<TriangleView>(frame);
    case 4:
        return std::make_unique<PolygonView>(frame);
    default:
        return std::make_unique<QVMaskView>(frame);
    }
}

QVMaskView::QVMaskView(const QRectF& frame) : m_frame(frame) {}

QVMaskView::~QVMaskView() = default;

void QVMaskView::drawWithContext(QPainter&) const {}

QImage QVMaskView::maskImage() const
{
    QImage image = QVVideoGeneral::createContextWithSize(m_frame.size());
    if (image.isNull())
        return image;
    QPainter context(&image);
    context.setRenderHint(QPainter::Antialiasing);
    // The picture's rows run downward; shapes are laid out with y up.
    context.translate(0, image.height());
    context.scale(1, -1);
    drawWithContext(context);
    return image;
}

void QVMaskView::fillShape(QPainter& context, const QPainterPath& path)
{
    context.fillPath(path, Qt::black);
}

void RoundMaskView::drawWithContext(QPainter& context) const
{
    const float width = float(bounds().width());
    const float height = float(bounds().height());
    const float diameter = std::min(width, height);
    QPainterPath path;
    path.addEllipse(QRectF((width - diameter) / 2, (height - diameter) / 2, diameter, diameter));
    fillShape(context, path);
}

void EllipseMaskView::drawWithContext(QPainter& context) const
{
    QPainterPath path;
    path.addEllipse(bounds());
    fillShape(context, path);
}

void TriangleView::drawWithContext(QPainter& context) const
{
    const double w = bounds().width();
    const double h = bounds().height();
    QPainterPath path;
    path.addPolygon(QPolygonF({QPointF(w / 2, h), QPointF(0, 0), QPointF(w, 0)}));
    path.closeSubpath();
    fillShape(context, path);
}

void PolygonView::drawWithContext(QPainter& context) const
{
    const double side = std::min(bounds().width(), bounds().height());
    const double left = (bounds().width() - side) / 2;
    const double bottom = (bounds().height() - side) / 2;
    const auto at = [&](double x, double y) {
        return QPointF(left + x * side, bottom + y * side);
    };
    QPainterPath path;
    path.addPolygon(QPolygonF({at(0.5, 1), at(0, 0.75), at(0, 0.25), at(0.5, 0), at(1, 0.25), at(1, 0.75)}));
    path.closeSubpath();
    fillShape(context, path);
}

} // namespace engine
