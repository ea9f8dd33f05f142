#include "app/ui/WNPageIndicator.h"

#include <QMouseEvent>
#include <QPainter>

namespace app {

WNPageIndicator::WNPageIndicator(QWidget* parent) : QWidget(parent)
{
    m_selectedColor = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    m_normalColor = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f);
}

QList<QRectF> WNPageIndicator::dotRects(const QSizeF& viewSize, quint64 pages, const QSizeF& dotSize,
                                        qreal margin)
{
    QList<QRectF> rects;
    if (pages == 0)
        return rects;
    const qreal n = qreal(pages);
    const qreal y = (viewSize.height() - dotSize.height()) / 2;
    qreal x = (viewSize.width() - (dotSize.width() * n + margin * (n - 1))) / 2;
    for (quint64 i = 0; i < pages; ++i) {
        rects.append(QRectF(x, y, dotSize.width(), dotSize.height()));
        x += margin + dotSize.width();
    }
    return rects;
}

std::optional<quint64> WNPageIndicator::pageAt(const QList<QRectF>& rects, const QPointF& location)
{
    std::optional<quint64> hit;
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QRectF grown = rects[i].adjusted(-2, -2, 2, 2);
        // Edges count as inside.
        if (location.x() >= grown.left() && location.x() <= grown.right() && location.y() >= grown.top() &&
            location.y() <= grown.bottom())
            hit = quint64(i);
    }
    return hit;
}

void WNPageIndicator::setNumberOfPages(quint64 pages)
{
    m_numberOfPages = pages;
    update();
}

void WNPageIndicator::setCurrentPage(quint64 page)
{
    m_currentPage = page;
    update();
}

void WNPageIndicator::setPageIndicatorSize(const QSizeF& size)
{
    m_pageIndicatorSize = size;
    update();
}

void WNPageIndicator::setIndicatorMargin(qreal margin)
{
    m_indicatorMargin = margin;
    update();
}

void WNPageIndicator::paintEvent(QPaintEvent*)
{
    m_indicatorRects = dotRects(QSizeF(size()), m_numberOfPages, m_pageIndicatorSize, m_indicatorMargin);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < m_indicatorRects.size(); ++i) {
        const QRectF& dot = m_indicatorRects[i];
        // Bottom-left rectangles drawn in top-left painter coordinates.
        const QRectF drawn(dot.x(), height() - dot.y() - dot.height(), dot.width(), dot.height());
        painter.setBrush(quint64(i) == m_currentPage ? m_selectedColor : m_normalColor);
        painter.drawEllipse(drawn);
    }
}

void WNPageIndicator::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (!m_canClick)
        return;
    const QPointF location(event->position().x(), height() - event->position().y());
    if (const auto page = pageAt(m_indicatorRects, location))
        setCurrentPage(*page);
}

} // namespace app
