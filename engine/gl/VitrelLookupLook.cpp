#include "engine/gl/VitrelLookupLook.h"

#include "engine/gl/GLEngineLog.h"

#include "platform/foundation/Bundle.h"

#include <QImage>

namespace engine {

VitrelLookupLook::VitrelLookupLook(const QString& lookName)
{
    const QString path = platform::Bundle::mainBundle().pathForResource(
        QStringLiteral("lookup_") + lookName, QStringLiteral("png"), QStringLiteral("DuvivIDISource.bundle"));
    const QImage table(path);
    auto lookupFilter = std::make_shared<platform::gl::VitrelLookupFilter>();
    if (table.isNull()) {
        qCWarning(lcEngineGL) << "no colour table for the look" << lookName;
    } else {
        m_lookupImageSource = std::make_shared<platform::gl::VitrelPicture>(table);
        m_lookupImageSource->addTarget(lookupFilter, 1);
        m_lookupImageSource->processImage();
    }
    addFilter(lookupFilter);
    setInitialFilters({lookupFilter});
    setTerminalFilter(lookupFilter);
}

} // namespace engine
