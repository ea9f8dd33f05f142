#include "platform/media/ClickOverlay.h"

#include <QImage>
#include <QPainter>

namespace platform::media {

ClickOverlay::ClickOverlay(std::function<double()> clock) : m_clock(std::move(clock)) {}

ClickOverlay::~ClickOverlay()
{
    stop();
}

bool ClickOverlay::start()
{
    return m_monitor.start([this](QPoint position, int) { addClick(position); });
}

void ClickOverlay::stop()
{
    m_monitor.stop();
}

void ClickOverlay::addClick(QPoint rootPosition)
{
    std::lock_guard lock(m_mutex);
    m_clicks.push_back({rootPosition, m_clock()});
}

void ClickOverlay::draw(const PixelBufferPtr& picture, const QRect& captureRect)
{
    if (!picture || bytesPerPixel(picture->pixelFormat()) != 4)
        return;
    std::deque<Click> recent;
    {
        std::lock_guard lock(m_mutex);
        const double now = m_clock();
        while (!m_clicks.empty() && now - m_clicks.front().time > kRingSeconds)
            m_clicks.pop_front();
        recent = m_clicks;
    }
    if (recent.empty())
        return;
    PixelBufferLock lock(picture);
    QImage canvas(picture->baseAddress(), picture->width(), picture->height(), picture->bytesPerRow(),
                  QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const double now = m_clock();
    for (const Click& click : recent) {
        if (!captureRect.contains(click.position))
            continue;
        const double age = std::clamp((now - click.time) / kRingSeconds, 0.0, 1.0);
        QColor colour(255, 200, 0);
        colour.setAlphaF(float(1.0 - age * 0.7));
        painter.setPen(QPen(colour, 3));
        painter.setBrush(Qt::NoBrush);
        const double radius = 10 + 14 * age;
        painter.drawEllipse(QPointF(click.position - captureRect.topLeft()), radius, radius);
    }
}

} // namespace platform::media
