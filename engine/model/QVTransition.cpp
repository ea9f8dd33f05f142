#include "engine/model/QVTransition.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

namespace {
const QString kTransitionTypeKey = QStringLiteral("transitionType");
const QString kDurationKey = QStringLiteral("duration");
const QString kSourceLocationTypeKey = QStringLiteral("sourceLocationType");
} // namespace

QVTransition::QVTransition(const QVariantMap& info)
    : m_transitionType(std::int32_t(platform::storedInteger(info.value(kTransitionTypeKey)))),
      m_duration(platform::storedDouble(info.value(kDurationKey))),
      m_sourceLocationType(platform::storedInteger(info.value(kSourceLocationTypeKey)))
{}

QVariantMap QVTransition::transitionInfo() const
{
    return {
        {kTransitionTypeKey, qlonglong(quint32(m_transitionType))},
        {kDurationKey, m_duration},
        {kSourceLocationTypeKey, qlonglong(m_sourceLocationType)},
    };
}

std::shared_ptr<QVTransition> QVTransition::copy() const
{
    return std::make_shared<QVTransition>(*this);
}

} // namespace engine
