#include "engine/model/QVSourceGroup.h"

#include "engine/model/QVSource.h"

namespace engine {

QVSourceGroup::QVSourceGroup(const QVariantMap& info, const SourceList& projectSources)
{
    for (const QVariant& id : info.value(kSourcesKey).toList()) {
        const QString sourceID = id.toString();
        if (sourceID.isEmpty())
            continue;
        for (const auto& source : projectSources) {
            if (source->sourceID() == sourceID) {
                source->setIsLink(true);
                m_allSources << source;
            }
        }
    }
}

QVariantMap QVSourceGroup::sourceGroupInfo() const
{
    QVariantList ids;
    for (const auto& source : m_allSources)
        ids << source->sourceID();
    return {{kSourcesKey, ids}};
}

std::shared_ptr<QVSourceGroup> QVSourceGroup::copy() const
{
    auto group = std::make_shared<QVSourceGroup>();
    group->m_allSources = m_allSources;
    return group;
}

QVSourceGroup::SourceList QVSourceGroup::sources() const
{
    SourceList linked;
    for (const auto& source : m_allSources) {
        if (source->isLink())
            linked << source;
    }
    if (linked.size() == 1)
        linked.clear();
    return linked;
}

void QVSourceGroup::addSources(const SourceList& sources)
{
    for (const auto& source : sources) {
        if (!source || m_allSources.contains(source))
            continue;
        m_allSources << source;
        source->setIsLink(true);
    }
}

void QVSourceGroup::deleteSources(const SourceList& sources)
{
    for (const auto& source : sources) {
        if (m_allSources.removeAll(source) > 0)
            source->setIsLink(false);
    }
}

void QVSourceGroup::updateSourcesState(bool linked)
{
    for (const auto& source : m_allSources)
        source->setIsLink(linked);
}

bool QVSourceGroup::sourceGroupIsSameWithSources(const SourceList& sources) const
{
    const SourceList linked = this->sources();
    if (sources.size() != linked.size())
        return false;
    for (const auto& source : sources) {
        if (!linked.contains(source))
            return false;
    }
    return true;
}

void QVSourceGroup::updateSources(const SourceList& projectSources)
{
    SourceList present;
    for (const auto& source : m_allSources) {
        const bool held = projectSources.contains(source);
        source->setIsLink(held);
        if (held)
            present << source;
    }
    if (present.size() == 1)
        present.first()->setIsLink(false);
}

} // namespace engine
