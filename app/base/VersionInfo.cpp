#include "app/base/VersionInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <mutex>

namespace app {

void VersionInfo::load()
{
    static std::once_flag once;
    std::call_once(once, [] { recordVersion(currentVersion()); });
}

void VersionInfo::recordVersion(const QString& version)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    const QStringList stored = defaults.stringArrayForKey(kVersionsKey);
    QStringList versions = stored;
    if (!version.isEmpty() && !versions.contains(version))
        versions.prepend(version);
    if (versions.size() != stored.size()) {
        defaults.setObject(versions, kVersionsKey);
        defaults.synchronize();
    }
}

QString VersionInfo::buildVersion()
{
    return platform::Bundle::mainBundle().bundleVersion();
}

QString VersionInfo::currentVersion()
{
    return platform::Bundle::mainBundle().shortVersionString();
}

QStringList VersionInfo::versions()
{
    return platform::UserDefaults::standardUserDefaults().stringArrayForKey(kVersionsKey);
}

} // namespace app
