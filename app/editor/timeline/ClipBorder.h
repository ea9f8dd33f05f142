#pragma once

#include <QColor>
#include <QWidget>

namespace app {

// The rounded border of a clip view, drawn over everything the clip holds
// (a photo's tiles, a video's thumbnails) as a layer's border is. It takes
// no pointer input and covers its parent.
//
// Main thread only; owned by the clip view.
class ClipBorder : public QWidget
{
public:
    static constexpr qreal kCornerRadius = 4;

    explicit ClipBorder(QWidget* clipView);

    void setBorder(const QColor& color, qreal width);
    QColor color() const { return m_color; }
    qreal borderWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    qreal m_width = 1;
};

} // namespace app
