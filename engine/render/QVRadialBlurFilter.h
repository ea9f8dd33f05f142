#pragma once

#include "engine/metal/QVMetalImageRadialBlurFilter.h"
#include "engine/render/CentredBlurFilterSource.h"

namespace engine {

// A blur out from the centre (filter type 23) over a radius. Records add
// "radius".
class QVRadialBlurFilter : public CentredBlurFilterSource
{
public:
    static inline const QString kRadiusKey = QStringLiteral("radius");

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& record) override;
    // "CenterX" and "CenterY" 0 to 1, "Radius" 0 to 2, "Strength" 0 to 100.
    QVariantList customParameters() const override;

    float radius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    const std::shared_ptr<QVMetalImageRadialBlurFilter>& blurFilter() const { return m_blurFilter; }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;
    QVMetalImageOutputPtr fetchMetalFilter() override;
    // A new filter at every fetch.
    VitrelFilterList fetchVitrelFilters() override;

private:
    std::shared_ptr<QVMetalImageRadialBlurFilter> m_blurFilter;
    float m_radius = 0;
};

} // namespace engine
