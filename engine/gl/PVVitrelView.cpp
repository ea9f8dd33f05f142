#include "engine/gl/PVVitrelView.h"

namespace engine {

PVVitrelView::PVVitrelView(QWidget* parent) : VitrelView(parent)
{
    setOpenGLContext(platform::gl::VitrelOpenGLContext::create());
}

void PVVitrelView::setAspect(double aspect)
{
    m_aspect = aspect;
    update();
}

void PVVitrelView::setScaleAspect(QPointF scaleAspect)
{
    m_scaleAspect = scaleAspect;
    update();
}

void PVVitrelView::setCenterAspect(QPointF centerAspect)
{
    m_centerAspect = centerAspect;
    update();
}

void PVVitrelView::setInputRotation(int mode, int index)
{
    if (index == 0)
        m_inputRotation = mode;
}

QRectF PVVitrelView::pictureRect(QSizeF picture, QSizeF widget) const
{
    QRectF fitted = VitrelView::pictureRect(picture, widget);
    if (m_centerAspect) {
        // The widget's coordinates run downward: the corner given is the bottom-left one.
        const double left = m_centerAspect->x() * widget.width();
        const double bottom = widget.height() - m_centerAspect->y() * widget.height();
        fitted.moveTo(left, bottom - fitted.height());
    }
    QRectF scaled(QPointF(), QSizeF(fitted.width() * m_scaleAspect.x(), fitted.height() * m_scaleAspect.y()));
    scaled.moveCenter(fitted.center());
    return scaled;
}

} // namespace engine
