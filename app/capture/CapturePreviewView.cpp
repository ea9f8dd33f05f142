#include "app/capture/CapturePreviewView.h"

#include "app/capture/CameraPictureFill.h"
#include "app/capture/CapturePreviewLayer.h"

#include <QPainter>
#include <QPointer>

namespace app {

CapturePreviewView::CapturePreviewView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CapturePreviewView::~CapturePreviewView() = default;

void CapturePreviewView::setPreviewLayer(CapturePreviewLayer* layer)
{
    m_showing = std::make_shared<bool>(true);
    m_picture = QImage();
    update();
    if (!layer)
        return;
    QPointer<CapturePreviewView> self(this);
    // The layer runs its handler only while it exists.
    layer->setFrameHandler([self, showing = std::weak_ptr<bool>(m_showing), layer] {
        if (!self || showing.expired())
            return;
        self->m_picture = layer->currentFrame();
        self->update();
    });
}

void CapturePreviewView::setMirrored(bool mirrored)
{
    m_mirrored = mirrored;
    update();
}

void CapturePreviewView::setAspectFit(bool aspectFit)
{
    m_aspectFit = aspectFit;
    update();
}

void CapturePreviewView::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_mirrored) {
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    const QRectF box(rect());
    if (m_aspectFit) {
        const QSizeF fitted = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2),
                            fitted);
        painter.drawImage(target, m_picture);
        return;
    }
    painter.drawImage(box, m_picture, cameraPictureFillSourceRect(QSizeF(m_picture.size()), box.size()));
}

} // namespace app
