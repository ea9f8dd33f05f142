#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// The application's own files and identity.
//
// The resource folder is "share/vidlark-dedudo" beside the installed
// executable's "bin", or "resources" next to the executable, or else the
// source tree's "resources" folder (a build tree). Thread-safe.
class Bundle
{
public:
    static const Bundle& mainBundle();

    QString resourcePath() const { return m_resourcePath; }
    QString displayName() const;        // "Vidlark Dedudo"
    QString bundleIdentifier() const;   // "com.vidlark.dedudo"
    QString shortVersionString() const; // the project version, "1.0.0"
    QString bundleVersion() const;      // the build number

    // The standard identity keys ("CFBundleShortVersionString",
    // "CFBundleVersion", "CFBundleName", "CFBundleDisplayName",
    // "CFBundleIdentifier").
    QVariantMap infoDictionary() const;
    QVariant objectForInfoDictionaryKey(const QString& key) const;

    // "<resources>/<subdirectory>/<name>.<type>" when that file exists, else
    // an empty string. An empty type takes `name` as the whole file name.
    QString pathForResource(const QString& name, const QString& type, const QString& subdirectory = {}) const;

private:
    explicit Bundle(QString resourcePath);
    QString m_resourcePath;
};

} // namespace platform
