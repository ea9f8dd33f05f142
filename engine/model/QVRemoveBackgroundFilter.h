#pragma once

#include <QColor>
#include <QVariantList>

#include <memory>

namespace engine {

// Removal of a background colour from a clip (keying). The chains remove
// only when a colour is set. Plain record held by a clip's render
// parameters; never stored; one caller at a time.
class QVRemoveBackgroundFilter
{
public:
    // The adjustable parameters, each with its range and current value:
    // offset and tolerance from -1 to 1, the edge values from 0 to 1 and the
    // alpha flag.
    QVariantList customParameters() const;
    // Carries the adjustments; the colour is left unset.
    std::shared_ptr<QVRemoveBackgroundFilter> copy() const;

    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    float offset() const { return m_offset; }
    void setOffset(float offset) { m_offset = offset; }
    float tolerance() const { return m_tolerance; }
    void setTolerance(float tolerance) { m_tolerance = tolerance; }
    float edgeThickNess() const { return m_edgeThickNess; }
    void setEdgeThickNess(float thickness) { m_edgeThickNess = thickness; }
    float edgeFeather() const { return m_edgeFeather; }
    void setEdgeFeather(float feather) { m_edgeFeather = feather; }
    bool alphaChannel() const { return m_alphaChannel; }
    void setAlphaChannel(bool alpha) { m_alphaChannel = alpha; }

private:
    QColor m_color;
    float m_offset = 0;
    float m_tolerance = 0;
    float m_edgeThickNess = 0;
    float m_edgeFeather = 0;
    bool m_alphaChannel = false;
};

} // namespace engine
