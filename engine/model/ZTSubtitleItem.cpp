#include "engine/model/ZTSubtitleItem.h"

#include <cmath>

namespace engine {

double ZTSubtitleItem::closedEnd(double start, std::optional<double> mediaEnd)
{
    if (mediaEnd && std::isfinite(*mediaEnd) && *mediaEnd > start)
        return *mediaEnd;
    return start + kOpenEndSeconds;
}

void ZTSubtitleItem::takeTimingAndText(const ZTSubtitleItem& other)
{
    m_layer = other.m_layer;
    m_start = other.m_start;
    m_end = other.m_end;
    m_text = other.m_text;
    m_subText = other.m_subText;
}

} // namespace engine
