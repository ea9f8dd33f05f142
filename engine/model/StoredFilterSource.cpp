#include "engine/model/StoredFilterSource.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

StoredFilterSource::StoredFilterSource(const QVariantMap& info) : m_info(info)
{
    setSubType(FilterSubType);
    setStartTime(platform::storedDouble(info.value(kFilterStartTimeKey)));
    setDuration(platform::storedDouble(info.value(kFilterDurationKey)));
    setTrackIndex(platform::storedInteger(info.value(kFilterTrackIndexKey)));
}

QVariantMap StoredFilterSource::filterParameterInfo() const
{
    // Only keys the dictionary had are brought up to date: it is written
    // back as its owner stored it.
    QVariantMap info = m_info;
    if (info.contains(kFilterStartTimeKey))
        info.insert(kFilterStartTimeKey, startTime());
    if (info.contains(kFilterDurationKey))
        info.insert(kFilterDurationKey, duration());
    if (info.contains(kFilterTrackIndexKey))
        info.insert(kFilterTrackIndexKey, qlonglong(trackIndex()));
    return info;
}

std::shared_ptr<QVSource> StoredFilterSource::newInstance() const
{
    return std::make_shared<StoredFilterSource>(m_info);
}

void StoredFilterSource::copyInto(QVSource& copy)
{
    QVSource::copyInto(copy);
    static_cast<StoredFilterSource&>(copy).m_info = m_info;
}

} // namespace engine
