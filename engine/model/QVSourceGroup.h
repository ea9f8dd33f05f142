#pragma once

#include <QList>
#include <QVariantMap>

#include <memory>

namespace engine {

class QVSource;

// A group of linked sources (a clip and the overlays made for it, say). The
// group keeps every source it was given, in order; a member counts as linked
// (its `isLink` mark) while the project still holds it and at least one
// other member. Stored as the members' identifiers.
//
// Main-thread model object, not thread-safe.
class QVSourceGroup
{
public:
    using SourceList = QList<std::shared_ptr<QVSource>>;

    static inline const QString kSourcesKey = QStringLiteral("sources");

    QVSourceGroup() = default;
    // The members are the sources of `projectSources` named by "sources", in
    // that order; each found one is marked linked.
    QVSourceGroup(const QVariantMap& info, const SourceList& projectSources);

    QVariantMap sourceGroupInfo() const;
    // The same member objects in a new list.
    std::shared_ptr<QVSourceGroup> copy() const;

    const SourceList& allSources() const { return m_allSources; }
    void setAllSources(const SourceList& sources) { m_allSources = sources; }
    // The members marked linked; none when only one is.
    SourceList sources() const;

    // Appends the sources not yet in the group and marks them linked.
    void addSources(const SourceList& sources);
    // Takes the given members out and clears their marks.
    void deleteSources(const SourceList& sources);
    void updateSourcesState(bool linked);
    // True when `sources` holds exactly the linked members.
    bool sourceGroupIsSameWithSources(const SourceList& sources) const;
    void removeAllSource() { m_allSources.clear(); }
    // Re-marks the members against the sources the project holds now; a
    // member left alone is no link. Members are kept, so one that comes back
    // is linked again.
    void updateSources(const SourceList& projectSources);

private:
    SourceList m_allSources;
};

using QVSourceGroupPtr = std::shared_ptr<QVSourceGroup>;

} // namespace engine
