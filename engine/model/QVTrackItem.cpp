#include "engine/model/QVTrackItem.h"

#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"

#include "platform/foundation/StoredValues.h"

#include <algorithm>

namespace engine {

QVTrackItem::QVTrackItem(const QVariantMap& info)
    : m_trackIndex(platform::storedInteger(info.value(kTrackIndexKey))),
      m_trackType(platform::storedInteger(info.value(kTrackTypeKey))),
      m_isVisible(!info.contains(kIsVisibleKey) || platform::storedBool(info.value(kIsVisibleKey))),
      m_isLock(platform::storedBool(info.value(kIsLockKey))),
      m_isMute(platform::storedBool(info.value(kIsMuteKey))),
      m_isHighlight(platform::storedBool(info.value(kIsHighlightKey)))
{}

QVariantMap QVTrackItem::trackItemInfo() const
{
    return {
        {kIsVisibleKey, m_isVisible},
        {kTrackIndexKey, qlonglong(m_trackIndex)},
        {kTrackTypeKey, qlonglong(m_trackType)},
        {kIsLockKey, m_isLock},
        {kIsMuteKey, m_isMute},
        {kIsHighlightKey, m_isHighlight},
    };
}

std::shared_ptr<QVTrackItem> QVTrackItem::copy() const
{
    auto copy = std::make_shared<QVTrackItem>();
    copy->m_isVisible = m_isVisible;
    copy->m_isLock = m_isLock;
    copy->m_isHighlight = m_isHighlight;
    copy->m_isMute = m_isMute;
    copy->m_trackIndex = m_trackIndex;
    copy->m_trackType = m_trackType;
    copy->m_project = m_project;
    copy->m_sources = m_sources;
    return copy;
}

QVTrackItem::SourceList& QVTrackItem::sources()
{
    if (!m_sources)
        resetSources();
    return *m_sources;
}

void QVTrackItem::resetSources()
{
    SourceList gathered;
    if (const auto owner = project())
        gathered = owner->fetchSourcesAtTrackIndex(m_trackIndex);
    std::stable_sort(gathered.begin(), gathered.end(),
                     [](const auto& a, const auto& b) { return a->startTime() < b->startTime(); });
    for (qsizetype i = 0; i < gathered.size(); ++i)
        gathered[i]->container()->setIndex(i);
    m_sources = std::make_shared<SourceList>(std::move(gathered));
}

void QVTrackItem::setSources(const SourceList& sources)
{
    m_sources = std::make_shared<SourceList>(sources);
}

} // namespace engine
