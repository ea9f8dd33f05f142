#pragma once

#include <QList>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

class QVSource;

// The transition at the head or tail of a source. A transition shared by two
// neighbouring clips is two records of the same type and duration: the earlier
// clip's tail with location 1 and the later clip's head with location 2.
// Main-thread model object, not thread-safe.
class QVTransition
{
public:
    // Values of `sourceLocationType`.
    enum LocationType : std::int64_t {
        OwnEdge = 0,      // belongs to this source's edge alone
        TailOfShared = 1, // tail half of a transition with the next clip
        HeadOfShared = 2, // head half of a transition with the previous clip
    };

    QVTransition() = default;
    // Reads "transitionType", "duration" and "sourceLocationType"; missing
    // keys read as 0.
    explicit QVTransition(const QVariantMap& info);

    QVariantMap transitionInfo() const;
    // Every field, the runtime ones included; the source list is shared.
    std::shared_ptr<QVTransition> copy() const;

    std::int32_t transitionType() const { return m_transitionType; }
    void setTransitionType(std::int32_t type) { m_transitionType = type; }
    double duration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration; }
    std::int64_t sourceLocationType() const { return m_sourceLocationType; }
    void setSourceLocationType(std::int64_t type) { m_sourceLocationType = type; }

    // Runtime values of the preview and export; never saved.
    double startTime() const { return m_startTime; }
    void setStartTime(double time) { m_startTime = time; }
    std::int64_t trackLocationType() const { return m_trackLocationType; }
    void setTrackLocationType(std::int64_t type) { m_trackLocationType = type; }
    const QList<std::weak_ptr<QVSource>>& transitionSources() const { return m_transitionSources; }
    void setTransitionSources(QList<std::weak_ptr<QVSource>> sources)
    {
        m_transitionSources = std::move(sources);
    }
    std::int64_t index() const { return m_index; }
    void setIndex(std::int64_t index) { m_index = index; }

private:
    std::int32_t m_transitionType = 0;
    double m_duration = 0;
    std::int64_t m_sourceLocationType = 0;
    double m_startTime = 0;
    std::int64_t m_trackLocationType = 0;
    QList<std::weak_ptr<QVSource>> m_transitionSources;
    std::int64_t m_index = 0;
};

using QVTransitionPtr = std::shared_ptr<QVTransition>;

} // namespace engine
