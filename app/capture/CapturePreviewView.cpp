#include "app/capture/CapturePreviewView.h"

#include "app/capture/CameraPictureFill.h"
#include "app/capture/CapturePreviewLayer.h"
#include "app/capture/CapturePreviewScaler.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace app {

CapturePreviewView::CapturePreviewView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nextTurn.setSingleShot(true);
    connect(&m_nextTurn, &QTimer::timeout, this, &CapturePreviewView::drawNewest);
}

CapturePreviewView::~CapturePreviewView() = default;

void CapturePreviewView::setPreviewLayer(CapturePreviewLayer* layer)
{
    m_showing = std::make_shared<bool>(true);
    m_nextTurn.stop();
    m_picture = QImage();
    update();
    if (!layer)
        return;
    QPointer<CapturePreviewView> self(this);
    // The layer runs its handler only while it exists.
    layer->setFrameHandler([self, showing = std::weak_ptr<bool>(m_showing), layer] {
        if (!self || showing.expired())
            return;
        self->frameArrived(layer->currentFrame());
    });
}

void CapturePreviewView::setFrameRateLimit(int framesPerSecond)
{
    m_frameRateLimit = std::max(0, framesPerSecond);
}

void CapturePreviewView::frameArrived(QImage frame)
{
    m_picture = std::move(frame);
    if (m_nextTurn.isActive()) // that turn draws the newest frame
        return;
    const qint64 interval = m_frameRateLimit > 0 ? 1000 / m_frameRateLimit : 0;
    const qint64 wait = m_sinceDrawn.isValid() ? interval - m_sinceDrawn.elapsed() : 0;
    if (wait > 0)
        m_nextTurn.start(int(wait));
    else
        drawNewest();
}

void CapturePreviewView::drawNewest()
{
    m_sinceDrawn.start();
    update();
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
    const QRectF box(rect());
    QRectF source(QPointF(0, 0), QSizeF(m_picture.size()));
    QRectF target = box;
    if (m_aspectFit) {
        const QSizeF fitted = source.size().scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), fitted);
    } else {
        source = cameraPictureFillSourceRect(source.size(), box.size());
    }
    QPainter painter(this);
    // Shrunk to the screen's pixels where the picture is larger: the usual
    // case, and the cheap one.
    const qreal ratio = devicePixelRatioF();
    const QRect pixels(QPointF(target.topLeft() * ratio).toPoint(), QSizeF(target.size() * ratio).toSize());
    // Paints of what lies over the view (its bars, the record time) come
    // between pictures: they show the picture shrunk last.
    const ShrunkKey key{m_picture.cacheKey(), source, pixels.size(), m_mirrored};
    if (key != m_shrunkKey) {
        m_shrunk = CapturePreviewScaler::shrunk(m_picture, source, pixels.size(), m_mirrored);
        m_shrunkKey = key;
    }
    QImage shown = m_shrunk;
    if (!shown.isNull()) {
        shown.setDevicePixelRatio(ratio);
        const int left = m_mirrored ? int(std::lround(box.width() * ratio)) - pixels.right() - 1 : pixels.left();
        painter.drawImage(QPointF(left, pixels.top()) / ratio, shown);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_mirrored) {
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    painter.drawImage(target, m_picture, source);
}

} // namespace app
