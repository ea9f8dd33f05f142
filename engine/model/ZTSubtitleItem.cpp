#include "engine/model/ZTSubtitleItem.h"

namespace engine {

void ZTSubtitleItem::takeTimingAndText(const ZTSubtitleItem& other)
{
    m_layer = other.m_layer;
    m_start = other.m_start;
    m_end = other.m_end;
    m_text = other.m_text;
    m_subText = other.m_subText;
}

} // namespace engine
