#include "engine/model/QVSourceLink.h"

#include "engine/model/QVProject.h"

namespace engine {

QVSourceLink::QVSourceLink(const QVariantMap& info, const SourceList& projectSources)
{
    for (const QVariant& group : info.value(kLinkArrayKey).toList()) {
        if (group.typeId() == QMetaType::QVariantMap)
            m_linkArray << std::make_shared<QVSourceGroup>(group.toMap(), projectSources);
    }
}

QVariantMap QVSourceLink::sourceLinkInfo() const
{
    QVariantList groups;
    for (const auto& group : m_linkArray)
        groups << group->sourceGroupInfo();
    return {{kLinkArrayKey, groups}};
}

std::shared_ptr<QVSourceLink> QVSourceLink::copy() const
{
    return std::make_shared<QVSourceLink>();
}

QList<QVSourceGroupPtr> QVSourceLink::fetchSourceGroupWithSources(const SourceList& sources) const
{
    QList<QVSourceGroupPtr> found;
    for (const auto& source : sources) {
        for (const auto& group : m_linkArray) {
            if (group->allSources().contains(source) && !found.contains(group))
                found << group;
        }
    }
    return found;
}

QVSourceGroupPtr QVSourceLink::addGroupWithSources(const SourceList& sources)
{
    auto group = std::make_shared<QVSourceGroup>();
    group->addSources(sources);
    m_linkArray << group;
    saveProject();
    return group;
}

void QVSourceLink::addSourceGroup(const QVSourceGroupPtr& group)
{
    if (group && !m_linkArray.contains(group)) {
        group->updateSourcesState(true);
        m_linkArray << group;
    }
    saveProject();
}

void QVSourceLink::deleteGroupWithGroup(const QVSourceGroupPtr& group)
{
    if (group && m_linkArray.contains(group)) {
        group->updateSourcesState(false);
        m_linkArray.removeAll(group);
    }
    saveProject();
}

void QVSourceLink::updateSourceLink()
{
    const auto project = m_project.lock();
    const SourceList held = project ? project->allSources() : SourceList();
    for (const auto& group : m_linkArray)
        group->updateSources(held);
}

void QVSourceLink::saveProject() const
{
    if (const auto project = m_project.lock())
        project->save(true);
}

} // namespace engine
