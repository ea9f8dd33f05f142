#include "engine/model/QVContainer.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

QVContainer::QVContainer(const QVariantMap& info)
    : m_index(platform::storedInteger(info.value(kIndexKey))), m_title(info.value(kTitleKey).toString()),
      m_describe(info.value(kDescribeKey).toString())
{}

QVariantMap QVContainer::containerInfo() const
{
    QVariantMap info{{kIndexKey, qlonglong(m_index)}};
    if (!m_title.isNull())
        info.insert(kTitleKey, m_title);
    if (!m_describe.isNull())
        info.insert(kDescribeKey, m_describe);
    return info;
}

std::shared_ptr<QVContainer> QVContainer::copy() const
{
    return std::make_shared<QVContainer>(*this);
}

} // namespace engine
