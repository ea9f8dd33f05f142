#include "engine/metal/QVMetalImageView.h"

#include <QSurfaceFormat>

namespace engine {

QVMetalImageView::QVMetalImageView(const QRect& frame, QWidget* parent)
    : OffscreenGLWidget(parent), m_target(QVMetalImageOutput::make<QVMetalImageViewTarget>())
{
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setVersion(3, 3);
    surfaceFormat.setProfile(QSurfaceFormat::CoreProfile);
    setFormat(surfaceFormat);
    setGeometry(frame);
    if (m_target) {
        // Posted to the view, so the repaint is dropped once the view has
        // gone; the destructor stops the calls before that.
        m_target->setFrameShown([this] { QMetaObject::invokeMethod(this, [this] { update(); }); });
    }
}

QVMetalImageView::~QVMetalImageView()
{
    if (m_target)
        m_target->setFrameShown({});
    if (context() && makeCurrent()) {
        m_presenter.release();
        doneCurrent();
    }
}

void QVMetalImageView::setClearColor(const QColor& colour)
{
    m_clearColor = colour;
    update();
}

void QVMetalImageView::setBgColor(const QColor& colour)
{
    m_bgColor = colour;
    update();
}

void QVMetalImageView::clearAllTextures()
{
    if (m_target)
        m_target->clearAllTextures();
}

void QVMetalImageView::processImageWithHander(const MetalImageHander& hander)
{
    if (m_target)
        m_target->processImageWithHander(hander);
}

void QVMetalImageView::initializeGL()
{
    m_presenter.initialize();
}

void QVMetalImageView::paintGL()
{
    m_presenter.present(m_target ? m_target->shownTexture() : nullptr, size(), m_clearColor, m_bgColor);
}

} // namespace engine
