#pragma once

#include <QColor>
#include <QImage>

namespace engine {

// What fills a clip's background: a colour, a blur of the clip itself or an
// image. Plain record held by a clip's render parameters; one caller at a
// time.
class QVBackgroundFilter
{
public:
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    double blurRadius() const { return m_blurRadius; }
    void setBlurRadius(double radius) { m_blurRadius = radius; }
    bool enableBackGround() const { return m_enableBackGround; }
    void setEnableBackGround(bool enable) { m_enableBackGround = enable; }
    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }

private:
    QColor m_color{0, 0, 0, 0};
    double m_blurRadius = 0;
    bool m_enableBackGround = false;
    QImage m_image;
};

} // namespace engine
