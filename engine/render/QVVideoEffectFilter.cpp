#include "engine/render/QVVideoEffectFilter.h"

namespace engine {

QVMetalImageOutputPtr QVVideoEffectFilter::fetchMetalFilter()
{
    if (!m_effectFilter)
        m_effectFilter = newEffectNode();
    setFilterObj(m_effectFilter);
    if (m_effectFilter)
        m_effectFilter->setAspectRatio(aspectRatio());
    return m_effectFilter;
}

} // namespace engine
