#include "engine/model/QVRemoveBackgroundFilter.h"

#include "engine/model/FilterParameterDescriptor.h"

namespace engine {

QVariantList QVRemoveBackgroundFilter::customParameters() const
{
    return {filterParameterDescriptor(QStringLiteral("offset"), -1, 1, m_offset),
            filterParameterDescriptor(QStringLiteral("tolerance"), -1, 1, m_tolerance),
            filterParameterDescriptor(QStringLiteral("edgeThickNess"), 0, 1, m_edgeThickNess),
            filterParameterDescriptor(QStringLiteral("edgeFeather"), 0, 1, m_edgeFeather),
            filterParameterDescriptor(QStringLiteral("alphaChannel"), 0, 1, m_alphaChannel)};
}

std::shared_ptr<QVRemoveBackgroundFilter> QVRemoveBackgroundFilter::copy() const
{
    auto copy = std::make_shared<QVRemoveBackgroundFilter>();
    copy->m_offset = m_offset;
    copy->m_tolerance = m_tolerance;
    copy->m_edgeThickNess = m_edgeThickNess;
    copy->m_edgeFeather = m_edgeFeather;
    copy->m_alphaChannel = m_alphaChannel;
    return copy;
}

} // namespace engine
