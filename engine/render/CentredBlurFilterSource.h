#pragma once

#include "engine/render/QVFilterSource.h"

#include <QPointF>

namespace engine {

// What the two blurs share: a centre point (fractions of the picture) and a
// strength, recorded as "center" (point text) and "strength".
class CentredBlurFilterSource : public QVFilterSource
{
public:
    static inline const QString kCenterKey = QStringLiteral("center");
    static inline const QString kStrengthKey = QStringLiteral("strength");

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& record) override;

    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center) { m_center = center; }
    std::int32_t strength() const { return m_strength; }
    void setStrength(std::int32_t strength) { m_strength = strength; }

protected:
    void copyInto(QVSource& copy) override;
    // "CenterX" and "CenterY", 0 to 1; "Strength", 0 to 100.
    QVariantMap centerXDescriptor() const;
    QVariantMap centerYDescriptor() const;
    QVariantMap strengthDescriptor() const;

private:
    QPointF m_center{0.5, 0.5};
    std::int32_t m_strength = 60;
};

} // namespace engine
