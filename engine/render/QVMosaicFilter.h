#pragma once

#include "engine/metal/QVMetalImageMosaicFilter.h"
#include "engine/render/QVFilterSource.h"

#include <array>

namespace engine {

// A mosaic over an area of the picture (filter type 28): the area's start,
// width and height (fractions of the picture), the cell strength, the
// opacity, the style (0 pixel, 1 rounded, 2 hexagon, 3 bokeh, 4 grainy, 5
// horizontal, 6 vertical) and a rotation in degrees. The source's base frame
// and scale point belong to its record as well.
class QVMosaicFilter : public QVFilterSource
{
public:
    static inline const QString kStrengthKey = QStringLiteral("strength");
    static inline const QString kAlphaKey = QStringLiteral("alpha");
    static inline const QString kStartXKey = QStringLiteral("startX");
    static inline const QString kStartYKey = QStringLiteral("startY");
    static inline const QString kWidthKey = QStringLiteral("width");
    static inline const QString kHeightKey = QStringLiteral("height");
    static inline const QString kMosaicTypeKey = QStringLiteral("mosaicType");
    static inline const QString kRotationKey = QStringLiteral("rotation");

    // Filter type 28.
    QVMosaicFilter();

    QVariantMap filterParameter() const override;
    // A record without "rotation" leaves the rotation as it is.
    void readParameter(const QVariantMap& record) override;
    // "rotation" 0 to 360, "alpha" and "strength" 0 to 100, "startX",
    // "startY", "width" and "height" 0 to 1.
    QVariantList customParameters() const override;

    float strength() const { return m_strength; }
    void setStrength(float strength) { m_strength = strength; }
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    float startX() const { return m_startX; }
    void setStartX(float startX) { m_startX = startX; }
    float startY() const { return m_startY; }
    void setStartY(float startY) { m_startY = startY; }
    float width() const { return m_width; }
    void setWidth(float width) { m_width = width; }
    float height() const { return m_height; }
    void setHeight(float height) { m_height = height; }
    std::int32_t mosaicType() const { return m_mosaicType; }
    void setMosaicType(std::int32_t type) { m_mosaicType = type; }
    float rotation() const { return m_rotation; }
    void setRotation(float degrees) { m_rotation = degrees; }
    const std::shared_ptr<QVMetalImageMosaicFilter>& mosaicFilter() const { return m_mosaicFilter; }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;
    QVMetalImageOutputPtr fetchMetalFilter() override;
    // The filter of the style, made once and kept; none for a style without
    // one.
    VitrelFilterList fetchVitrelFilters() override;

private:
    std::shared_ptr<QVMetalImageMosaicFilter> m_mosaicFilter;
    std::array<std::shared_ptr<platform::gl::VitrelOutput>, kVitrelMosaicStyleCount> m_vitrelFilters;
    float m_strength = 32;
    float m_alpha = 100;
    float m_startX = 0.1f;
    float m_startY = 0.1f;
    float m_width = 0.1f;
    float m_height = 0.1f;
    std::int32_t m_mosaicType = 2;
    float m_rotation = 0;
};

} // namespace engine
