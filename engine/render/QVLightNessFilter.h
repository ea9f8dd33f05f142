#pragma once

#include "engine/metal/QVMetalImageAdjustFilter.h"
#include "engine/render/QVFilterSource.h"

namespace engine {

// Scales the picture's brightness by a factor (filter type 39). Records add
// "lightness"; a record without it leaves the creation value 1. Compute path
// only.
class QVLightNessFilter : public ComputeOnlyFilterSource
{
public:
    static inline const QString kLightnessKey = QStringLiteral("lightness");

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& record) override;
    // "lightness" -1 to 1.
    QVariantList customParameters() const override;

    float lightness() const { return m_lightness; }
    void setLightness(float lightness) { m_lightness = lightness; }
    const std::shared_ptr<QVMetalImageAdjustFilter>& adjustFilter() const { return m_adjustFilter; }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;
    QVMetalImageOutputPtr fetchMetalFilter() override;

private:
    std::shared_ptr<QVMetalImageAdjustFilter> m_adjustFilter;
    float m_lightness = 1.0f;
};

} // namespace engine
