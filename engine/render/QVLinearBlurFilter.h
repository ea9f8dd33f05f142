#pragma once

#include "engine/metal/QVMetalImageLinearBlurFilter.h"
#include "engine/render/CentredBlurFilterSource.h"

namespace engine {

// A blur along one direction (filter type 24) across a band through the
// centre: its angle in degrees and width. Records add "angle" and "width".
class QVLinearBlurFilter : public CentredBlurFilterSource
{
public:
    static inline const QString kAngleKey = QStringLiteral("angle");
    static inline const QString kWidthKey = QStringLiteral("width");

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& record) override;
    // "CenterX" and "CenterY" 0 to 1, "Width" 0 to 2, "Angle" 0 to 360,
    // "Strength" 0 to 100.
    QVariantList customParameters() const override;

    float width() const { return m_width; }
    void setWidth(float width) { m_width = width; }
    float angle() const { return m_angle; }
    void setAngle(float angle) { m_angle = angle; }
    const std::shared_ptr<QVMetalImageLinearBlurFilter>& blurFilter() const { return m_blurFilter; }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;
    QVMetalImageOutputPtr fetchMetalFilter() override;
    // A new filter at every fetch.
    VitrelFilterList fetchVitrelFilters() override;

private:
    std::shared_ptr<QVMetalImageLinearBlurFilter> m_blurFilter;
    float m_width = 0;
    float m_angle = 0;
};

} // namespace engine
