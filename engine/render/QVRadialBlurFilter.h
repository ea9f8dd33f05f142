#pragma once

#include "engine/metal/QVMetalImageRadialBlurFilter.h"
#include "engine/render/QVFilterSource.h"

#include <QPointF>

namespace engine {

// A blur out from a centre point (filter type 23; fractions of the
// picture): its radius and strength. Records add "center" (point text),
// "radius" and "strength".
class QVRadialBlurFilter : public QVFilterSource
{
public:
    static inline const QString kCenterKey = QStringLiteral("center");
    static inline const QString kRadiusKey = QStringLiteral("radius");
    static inline const QString kStrengthKey = QStringLiteral("strength");

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& record) override;
    // "CenterX" and "CenterY" 0 to 1, "Radius" 0 to 2, "Strength" 0 to 100.
    QVariantList customParameters() const override;

    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center) { m_center = center; }
    float radius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    std::int32_t strength() const { return m_strength; }
    void setStrength(std::int32_t strength) { m_strength = strength; }
    const std::shared_ptr<QVMetalImageRadialBlurFilter>& blurFilter() const { return m_blurFilter; }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;
    QVMetalImageOutputPtr fetchMetalFilter() override;
    // A new filter at every fetch.
    VitrelFilterList fetchVitrelFilters() override;

private:
    std::shared_ptr<QVMetalImageRadialBlurFilter> m_blurFilter;
    QPointF m_center{0.5, 0.5};
    float m_radius = 0;
    std::int32_t m_strength = 60;
};

} // namespace engine
