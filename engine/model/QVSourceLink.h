#pragma once

#include "engine/model/QVSourceGroup.h"

#include <QList>
#include <QVariantMap>

#include <memory>

namespace engine {

class QVProject;

// The link groups of one project, saved under "sourceLink" of its record.
// The groups refer to the project's own source objects; the record refers to
// its project (not owned) to refresh the groups against the sources it holds
// and to save it after a change.
//
// Main-thread model object, not thread-safe.
class QVSourceLink
{
public:
    using SourceList = QVSourceGroup::SourceList;

    static inline const QString kLinkArrayKey = QStringLiteral("linkArray");

    QVSourceLink() = default;
    QVSourceLink(const QVariantMap& info, const SourceList& projectSources);

    QVariantMap sourceLinkInfo() const;
    // A new, empty record: groups name sources of one project only.
    std::shared_ptr<QVSourceLink> copy() const;

    const QList<QVSourceGroupPtr>& linkArray() const { return m_linkArray; }
    void setLinkArray(const QList<QVSourceGroupPtr>& groups) { m_linkArray = groups; }
    std::shared_ptr<QVProject> project() const { return m_project.lock(); }
    void setProject(const std::shared_ptr<QVProject>& project) { m_project = project; }

    // The groups holding any of the sources, each once, in the order found.
    QList<QVSourceGroupPtr> fetchSourceGroupWithSources(const SourceList& sources) const;
    // A new group of the sources; the project is saved.
    QVSourceGroupPtr addGroupWithSources(const SourceList& sources);
    // Adds a group that is not yet in the record; the project is saved.
    void addSourceGroup(const QVSourceGroupPtr& group);
    // Removes a group and clears its members' marks; the project is saved.
    void deleteGroupWithGroup(const QVSourceGroupPtr& group);
    // Refreshes every group against the project's sources.
    void updateSourceLink();

private:
    void saveProject() const;

    QList<QVSourceGroupPtr> m_linkArray;
    std::weak_ptr<QVProject> m_project;
};

using QVSourceLinkPtr = std::shared_ptr<QVSourceLink>;

} // namespace engine
