#include "platform/foundation/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

QString findResourcePath()
{
    const QDir appDir(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {appDir.filePath("../share/vidlark-dedudo"), appDir.filePath("resources")}) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return QStringLiteral(VD_SOURCE_RESOURCES);
}

} // namespace

Bundle::Bundle(QString resourcePath) : m_resourcePath(std::move(resourcePath)) {}

const Bundle& Bundle::mainBundle()
{
    static const Bundle bundle(findResourcePath());
    return bundle;
}

QString Bundle::displayName() const
{
    return QStringLiteral("Vidlark Dedudo");
}

QString Bundle::bundleIdentifier() const
{
    return QStringLiteral("com.vidlark.dedudo");
}

QString Bundle::shortVersionString() const
{
    return QStringLiteral(VD_VERSION);
}

QString Bundle::bundleVersion() const
{
    return QStringLiteral(VD_BUILD_NUMBER);
}

QVariantMap Bundle::infoDictionary() const
{
    return {
        {"CFBundleShortVersionString", shortVersionString()},
        {"CFBundleVersion", bundleVersion()},
        {"CFBundleName", displayName()},
        {"CFBundleDisplayName", displayName()},
        {"CFBundleIdentifier", bundleIdentifier()},
    };
}

QVariant Bundle::objectForInfoDictionaryKey(const QString& key) const
{
    return infoDictionary().value(key);
}

QString Bundle::pathForResource(const QString& name, const QString& type, const QString& subdirectory) const
{
    if (name.isEmpty())
        return {};
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    QDir folder(m_resourcePath);
    if (!subdirectory.isEmpty())
        folder.setPath(folder.filePath(subdirectory));
    const QString path = folder.filePath(fileName);
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace platform
