#pragma once

#include <QPointF>
#include <QVariantMap>

#include <memory>

namespace engine {

// The transform values of one key frame: anchor, position, scale, rotation
// and opacity. A new record holds zeros; callers set what they need.
// Main-thread model object, not thread-safe.
class QVKeyFramesTransform
{
public:
    QVKeyFramesTransform() = default;
    // Reads "anchor", "position", "scale" (point texts), "rotate" and
    // "opacity"; missing keys read as zero.
    explicit QVKeyFramesTransform(const QVariantMap& info);

    QVariantMap keyFramesTransformInfo() const;
    std::shared_ptr<QVKeyFramesTransform> copy() const;

    QPointF anchor() const { return m_anchor; }
    void setAnchor(const QPointF& anchor) { m_anchor = anchor; }
    QPointF position() const { return m_position; }
    void setPosition(const QPointF& position) { m_position = position; }
    QPointF scale() const { return m_scale; }
    void setScale(const QPointF& scale) { m_scale = scale; }
    double rotate() const { return m_rotate; }
    void setRotate(double rotate) { m_rotate = rotate; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }

private:
    QPointF m_anchor;
    QPointF m_position;
    QPointF m_scale;
    double m_rotate = 0;
    double m_opacity = 0;
};

} // namespace engine
