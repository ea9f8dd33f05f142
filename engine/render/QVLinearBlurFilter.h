#pragma once

#include "engine/metal/QVMetalImageLinearBlurFilter.h"
#include "engine/render/QVFilterSource.h"

#include <QPointF>

namespace engine {

// A blur along one direction (filter type 24) across a band through a
// centre point (fractions of the picture): its angle in degrees, width and
// strength. Records add "center" (point text), "angle", "width" and
// "strength".
class QVLinearBlurFilter : public QVFilterSource
{
public:
    static inline const QString kCenterKey = QStringLiteral("center");
    static inline const QString kAngleKey = QStringLiteral("angle");
    static inline const QString kWidthKey = QStringLiteral("width");
    static inline const QString kStrengthKey = QStringLiteral("strength");

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& record) override;
    // "CenterX" and "CenterY" 0 to 1, "Width" 0 to 2, "Angle" 0 to 360,
    // "Strength" 0 to 100.
    QVariantList customParameters() const override;

    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center) { m_center = center; }
    float width() const { return m_width; }
    void setWidth(float width) { m_width = width; }
    float angle() const { return m_angle; }
    void setAngle(float angle) { m_angle = angle; }
    std::int32_t strength() const { return m_strength; }
    void setStrength(std::int32_t strength) { m_strength = strength; }
    const std::shared_ptr<QVMetalImageLinearBlurFilter>& blurFilter() const { return m_blurFilter; }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;
    QVMetalImageOutputPtr fetchMetalFilter() override;
    // A new filter at every fetch.
    VitrelFilterList fetchVitrelFilters() override;

private:
    std::shared_ptr<QVMetalImageLinearBlurFilter> m_blurFilter;
    QPointF m_center{0.5, 0.5};
    float m_width = 0;
    float m_angle = 0;
    std::int32_t m_strength = 60;
};

} // namespace engine
