#include "engine/render/QVFilterSource.h"

#include "engine/metal/MetalFilterTypes.h"
#include "engine/metal/QVMetalImageCustomFilter01.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/render/QVCustomLookupFilter.h"
#include "engine/render/QVLightNessFilter.h"
#include "engine/render/QVLinearBlurFilter.h"
#include "engine/render/QVMaskFilter.h"
#include "engine/render/QVMosaicFilter.h"
#include "engine/render/QVRadialBlurFilter.h"
#include "engine/render/QVVideoEffectFilter.h"

#include "platform/foundation/StoredValues.h"

#include <functional>
#include <map>

namespace engine {

namespace {

constexpr std::int32_t kMosaicFilterType = 28;

using FilterSourceMaker = std::function<QVFilterSourcePtr()>;

template <class Kind> FilterSourceMaker filterSourceMakerOf()
{
    return [] {
        return std::make_shared<Kind>();
    };
}

// The kind for each type with parameters of its own; every other type is
// the base class.
QVFilterSourcePtr newFilterSourceOfType(std::int32_t filterType)
{
    static const std::map<std::int32_t, FilterSourceMaker> kinds = {
        {23, filterSourceMakerOf<QVRadialBlurFilter>()},
        {24, filterSourceMakerOf<QVLinearBlurFilter>()},
        {25, filterSourceMakerOf<QVMaskFilter>()},
        {kMosaicFilterType, filterSourceMakerOf<QVMosaicFilter>()},
        {39, filterSourceMakerOf<QVLightNessFilter>()},
        {46, filterSourceMakerOf<QVCustomLookupFilter>()},
        {47, filterSourceMakerOf<QVVideoEffectFilterOpening01>()},
        {48, filterSourceMakerOf<QVVideoEffectFilterOpening02>()},
        {49, filterSourceMakerOf<QVVideoEffectFilterClosing>()},
        {50, filterSourceMakerOf<QVVideoEffectFilterCrossOpening>()},
        {51, filterSourceMakerOf<QVVideoEffectFilterShaking>()},
    };
    const auto kind = kinds.find(filterType);
    QVFilterSourcePtr source = kind != kinds.end() ? kind->second() : std::make_shared<QVFilterSource>();
    source->init();
    return source;
}

// The colour looks (1 to 8, 10 and the lookup looks) follow the source's
// intensity; the blur of type 9 has none.
void giveIntensity(QVMetalImageOutput& node, float intensity)
{
    if (auto* look = dynamic_cast<QVMetalImageCustomFilter01*>(&node))
        look->setIntensity(intensity);
}

} // namespace

QVFilterSourcePtr QVFilterSource::filterWithType(std::int32_t filterType)
{
    QVFilterSourcePtr source = newFilterSourceOfType(filterType);
    source->setFilterType(filterType);
    return source;
}

QVFilterSourcePtr QVFilterSource::filterWithParameter(const QVariantMap& record)
{
    const auto filterType = std::int32_t(platform::storedInteger(record.value(kFilterTypeKey)));
    QVFilterSourcePtr source = newFilterSourceOfType(filterType);
    if (filterType == kMosaicFilterType)
        source->setSubType(FilterSubType);
    source->setFilterType(filterType);
    source->readParameter(record);
    return source;
}

void QVFilterSource::init()
{
    QVSource::init();
    setSourceType(FilterSource);
}

QVariantMap QVFilterSource::filterParameter() const
{
    QVariantMap record{
        {kFilterTypeKey, qulonglong(std::uint32_t(m_filterType))},
        {kStartTimeKey, startTime()},
        {kDurationKey, duration()},
        {kTrackIndexKey, qlonglong(trackIndex())},
        {kIntensityKey, m_intensity},
        {kAspectRatioKey, m_aspectRatio},
    };
    if (!sourceID().isNull())
        record.insert(kSourceIDKey, sourceID());
    return record;
}

void QVFilterSource::readParameter(const QVariantMap& record)
{
    setStartTime(platform::storedDouble(record.value(kStartTimeKey)));
    setDuration(platform::storedDouble(record.value(kDurationKey)));
    setTrackIndex(platform::storedInteger(record.value(kTrackIndexKey)));
    m_filterType = std::int32_t(platform::storedInteger(record.value(kFilterTypeKey)));
    m_intensity = platform::storedFloat(record.value(kIntensityKey));
    m_aspectRatio = platform::storedFloat(record.value(kAspectRatioKey));
    setSourceID(platform::storedString(record.value(kSourceIDKey)));
}

QVFilterSource::FilterObject QVFilterSource::fetchFilterObject()
{
    if (QVVideoGeneral::isSupportMetal())
        return fetchMetalFilter();
    return fetchVitrelFilters();
}

QVMetalImageOutputPtr QVFilterSource::fetchMetalFilter()
{
    // The node stays once made, also when the type changes, until it is
    // cleared.
    if (!m_filterObj)
        m_filterObj = nodeForFilterType(m_filterType);
    if (m_filterObj)
        giveIntensity(*m_filterObj, m_intensity);
    return m_filterObj;
}

VitrelFilterList QVFilterSource::fetchVitrelFilters()
{
    return vitrelFiltersForFilterType(m_filterType);
}

std::shared_ptr<QVSource> QVFilterSource::newInstance() const
{
    return std::make_shared<QVFilterSource>();
}

void QVFilterSource::copyInto(QVSource& copy)
{
    QVSource::copyInto(copy);
    auto& filter = static_cast<QVFilterSource&>(copy);
    filter.m_filterType = m_filterType;
    filter.m_intensity = m_intensity;
    filter.m_aspectRatio = m_aspectRatio;
}

} // namespace engine
