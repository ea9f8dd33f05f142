#pragma once

#include "engine/metal/QVMetalImageMaskFilter.h"
#include "engine/render/QVFilterSource.h"

#include <QImage>

namespace engine {

// The picture seen through a mask image (filter type 25): the mask placed at
// (x, y) with a scale, its edge softened by the blur strength, optionally
// inverted. Records add the placement, scale, edge blur and inversion under
// their field names; a record without one of them leaves its creation value.
// Compute path only.
class QVMaskFilter : public ComputeOnlyFilterSource
{
public:
    static inline const QString kXKey = QStringLiteral("x");
    static inline const QString kYKey = QStringLiteral("y");
    static inline const QString kScaleXKey = QStringLiteral("scaleX");
    static inline const QString kScaleYKey = QStringLiteral("scaleY");
    static inline const QString kBlurStrengthKey = QStringLiteral("blurStrength");
    static inline const QString kInvertMaskKey = QStringLiteral("invertMask");

    // The mask is the bundle's "DuvivIDISource.bundle/Masks/08.png".
    QVMaskFilter();
    // That picture, decoded once; null when the bundle lacks it.
    static QImage defaultMaskImage();

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& record) override;
    // "x" and "y" -1 to 1, "scaleX" and "scaleY" 0 to 1, "blurStrength" 0 to
    // 10, "invertMask" 0 to 1.
    QVariantList customParameters() const override;

    std::int32_t maskType() const { return m_maskType; }
    void setMaskType(std::int32_t type) { m_maskType = type; }
    QImage maskImage() const { return m_maskImage; }
    void setMaskImage(const QImage& image) { m_maskImage = image; }
    float x() const { return m_x; }
    void setX(float x) { m_x = x; }
    float y() const { return m_y; }
    void setY(float y) { m_y = y; }
    float scaleX() const { return m_scaleX; }
    void setScaleX(float scale) { m_scaleX = scale; }
    float scaleY() const { return m_scaleY; }
    void setScaleY(float scale) { m_scaleY = scale; }
    float blurStrength() const { return m_blurStrength; }
    void setBlurStrength(float strength) { m_blurStrength = strength; }
    bool invertMask() const { return m_invertMask; }
    void setInvertMask(bool invert) { m_invertMask = invert; }
    const std::shared_ptr<QVMetalImageMaskFilter>& maskFilter() const { return m_maskFilter; }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    // Carries the mask image, placement, scale, edge blur and inversion.
    void copyInto(QVSource& copy) override;
    QVMetalImageOutputPtr fetchMetalFilter() override;

private:
    std::shared_ptr<QVMetalImageMaskFilter> m_maskFilter;
    std::int32_t m_maskType = 0;
    QImage m_maskImage;
    float m_x = 0;
    float m_y = 0;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_blurStrength = 2;
    bool m_invertMask = false;
};

} // namespace engine
