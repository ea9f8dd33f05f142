#pragma once

#include "engine/model/QVSource.h"

namespace engine {

// A filter item of a project, kept as the dictionary it was stored as when
// no filter-source factory is installed (programs without the render
// pipeline), so that loading and saving a project never drops its filters.
class StoredFilterSource : public QVSource
{
public:
    static inline const QString kFilterStartTimeKey = QStringLiteral("startTime");
    static inline const QString kFilterDurationKey = QStringLiteral("duration");
    static inline const QString kFilterTrackIndexKey = QStringLiteral("trackIndex");

    // Takes start, duration and track from the dictionary, when it has them.
    explicit StoredFilterSource(const QVariantMap& info);

    std::int32_t sourceType() const override { return FilterSource; }
    // The stored dictionary, with the current start, duration and track
    // where it holds them.
    QVariantMap filterParameterInfo() const override;

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;

private:
    QVariantMap m_info;
};

} // namespace engine
