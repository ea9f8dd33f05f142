#pragma once

#include "engine/metal/QVMetalImageLookupFilter.h"
#include "engine/render/QVFilterSource.h"

namespace engine {

// A lookup look whose table is an image file at a stored path (filter type
// 46), mixed with the picture by the intensity. Records add
// "wannaLookUpPath" and "intensity"; a path under the home folder is stored
// relative to it ("<NSHomeDirectory()>" in its place), so that a project
// moved to another user finds the table in that user's home. Compute path
// only.
class QVCustomLookupFilter : public ComputeOnlyFilterSource
{
public:
    static inline const QString kWannaLookUpPathKey = QStringLiteral("wannaLookUpPath");
    // Stands for the home folder at the start of a stored path.
    static inline const QString kHomeDirectoryMarker = QStringLiteral("<NSHomeDirectory()>");

    // The table is the bundle's Basalt look.
    QVCustomLookupFilter();

    QVariantMap filterParameter() const override;
    // An absent path reads as empty, an intensity of 0 as 1.
    void readParameter(const QVariantMap& record) override;

    QString wannaLookUpPath() const { return m_wannaLookUpPath; }
    void setWannaLookUpPath(const QString& path) { m_wannaLookUpPath = path; }
    const std::shared_ptr<QVMetalImageLookupFilter>& metalLookupFilter() const { return m_metalLookupFilter; }

protected:
    std::shared_ptr<QVSource> newInstance() const override;
    void copyInto(QVSource& copy) override;
    // The table is read through lookupImageFromFile (a bounded, cached read).
    QVMetalImageOutputPtr fetchMetalFilter() override;

private:
    QString m_wannaLookUpPath;
    std::shared_ptr<QVMetalImageLookupFilter> m_metalLookupFilter;
};

} // namespace engine
