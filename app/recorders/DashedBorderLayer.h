#pragma once

#include <QColor>
#include <QWidget>

namespace app {

// A dashed rectangle drawn along the edges of its parent view, over the
// parent's own drawing and transparent to the pointer. The stroke is 3
// points wide with round joins and lies inside the parent's bounds.
// Main thread only.
class DashedBorderLayer : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kLineWidth = 3;

    explicit DashedBorderLayer(QWidget* parent);

    // Follows the parent's bounds and draws with this dash, gap and colour.
    void setDash(int dashLength, int dashSpacing, const QColor& color);
    int dashLength() const { return m_dashLength; }
    int dashSpacing() const { return m_dashSpacing; }
    QColor lineColor() const { return m_lineColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_dashLength = 4;
    int m_dashSpacing = 4;
    QColor m_lineColor;
};

} // namespace app
