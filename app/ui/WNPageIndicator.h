#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

namespace app {

// Listener of a page indicator; the indicator itself calls nothing on it.
class WNPageIndicatorDelegate
{
public:
    virtual ~WNPageIndicatorDelegate() = default;
};

// A centred row of page dots, the current page in its own colour; a click
// on a dot (or within 2 points of it) selects that page when clicks are
// allowed. Main thread only.
class WNPageIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit WNPageIndicator(QWidget* parent = nullptr);

    // The dot rectangles for a view of `viewSize`, bottom-left terms.
    static QList<QRectF> dotRects(const QSizeF& viewSize, quint64 pages, const QSizeF& dotSize, qreal margin);
    // The page whose dot, grown by 2 on every side, holds `location`; the
    // last one wins.
    static std::optional<quint64> pageAt(const QList<QRectF>& rects, const QPointF& location);

    quint64 numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(quint64 pages);
    quint64 currentPage() const { return m_currentPage; }
    void setCurrentPage(quint64 page);
    QSizeF pageIndicatorSize() const { return m_pageIndicatorSize; }
    void setPageIndicatorSize(const QSizeF& size);
    qreal indicatorMargin() const { return m_indicatorMargin; }
    void setIndicatorMargin(qreal margin);
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor& color) { m_selectedColor = color; }
    QColor normalColor() const { return m_normalColor; }
    void setNormalColor(const QColor& color) { m_normalColor = color; }
    bool canClick() const { return m_canClick; }
    void setCanClick(bool canClick) { m_canClick = canClick; }
    // The dots of the last drawing.
    const QList<QRectF>& indicatorRects() const { return m_indicatorRects; }
    WNPageIndicatorDelegate* delegate() const { return m_delegate; }
    void setDelegate(WNPageIndicatorDelegate* delegate) { m_delegate = delegate; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    quint64 m_numberOfPages = 0;
    quint64 m_currentPage = 0;
    QSizeF m_pageIndicatorSize{6, 6};
    qreal m_indicatorMargin = 8;
    QColor m_selectedColor;
    QColor m_normalColor;
    bool m_canClick = true;
    QList<QRectF> m_indicatorRects;
    WNPageIndicatorDelegate* m_delegate = nullptr;
};

} // namespace app
