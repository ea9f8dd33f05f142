#include "app/base/VideoParams.h"

#include "app/base/ResolutionPresets.h"

namespace app {

QSizeF VideoParams::outputSizeForVideoSize(const QSizeF& size) const
{
    if (m_quality == ResolutionPresets::Custom)
        return m_customVideoSize;
    const double side = ResolutionPresets::shortSide(m_quality);
    return side > 0 ? ResolutionPresets::scaledToShortSide(size, side) : size;
}

} // namespace app
