#pragma once

#include "platform/gl/VitrelFilter.h"

#include <QRectF>

namespace platform::gl {

// Cuts a region out of the picture. The region is normalised to the input
// (0 to 1, origin at the top left); the output is the region's share of the
// input's size, rounded to whole pixels and at least one pixel each way, so
// the region's pixels come out one to one.
class VitrelCropFilter : public VitrelFilter
{
public:
    explicit VitrelCropFilter(const QRectF& cropRegion);

    QRectF cropRegion() const { return m_cropRegion; }

    // Sizes the output from each new picture's size.
    void setInputSize(QSize size, int textureIndex) override;

    // The output size for an input of `size`.
    static QSize croppedSize(const QRectF& cropRegion, QSize size);

private:
    QRectF m_cropRegion;
};

} // namespace platform::gl
