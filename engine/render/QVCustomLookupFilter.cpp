#include "engine/render/QVCustomLookupFilter.h"

#include "engine/metal/MetalFilterTypes.h"
#include "engine/model/LookupImageFiles.h"

#include "platform/foundation/StoredValues.h"

#include <QDir>

namespace engine {

namespace {

// The home folder as the start of a path: the folder itself or anything
// below it, never a sibling that merely shares its name's beginning.
qsizetype homePrefixLength(const QString& path)
{
    const QString home = QDir::homePath();
    if (home.isEmpty() || home == QStringLiteral("/"))
        return 0;
    if (path == home || path.startsWith(home + QLatin1Char('/')))
        return home.size();
    return 0;
}

} // namespace

QVCustomLookupFilter::QVCustomLookupFilter() : m_wannaLookUpPath(lookupImagePath(QStringLiteral("Basalt")))
{
    setIntensity(1);
}

QVariantMap QVCustomLookupFilter::filterParameter() const
{
    QVariantMap record = QVFilterSource::filterParameter();
    const qsizetype home = homePrefixLength(m_wannaLookUpPath);
    record.insert(kWannaLookUpPathKey,
                  home ? kHomeDirectoryMarker + m_wannaLookUpPath.mid(home) : m_wannaLookUpPath);
    record.insert(kIntensityKey, intensity());
    return record;
}

void QVCustomLookupFilter::readParameter(const QVariantMap& record)
{
    QVFilterSource::readParameter(record);
    QString path = platform::storedString(record.value(kWannaLookUpPathKey));
    if (path.startsWith(kHomeDirectoryMarker))
        path = QDir::homePath() + path.mid(kHomeDirectoryMarker.size());
    m_wannaLookUpPath = path.isNull() ? QStringLiteral("") : path;
    if (intensity() == 0)
        setIntensity(1);
}

std::shared_ptr<QVSource> QVCustomLookupFilter::newInstance() const
{
    return std::make_shared<QVCustomLookupFilter>();
}

void QVCustomLookupFilter::copyInto(QVSource& copy)
{
    QVFilterSource::copyInto(copy);
    static_cast<QVCustomLookupFilter&>(copy).m_wannaLookUpPath = m_wannaLookUpPath;
}

QVMetalImageOutputPtr QVCustomLookupFilter::fetchMetalFilter()
{
    if (const auto node = keptNode(m_metalLookupFilter)) {
        // The node uploads the table on every set: hand it over only when the
        // file gave another picture.
        const QImage table = lookupImageFromFile(m_wannaLookUpPath);
        if (table.cacheKey() != node->loogupImage().cacheKey())
            node->setLoogupImage(table);
        node->setIntensity(intensity());
    }
    return m_metalLookupFilter;
}

} // namespace engine
