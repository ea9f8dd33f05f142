#include "support/TempHome.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>

#include <cstdlib>

namespace vdtest {

namespace {

const std::pair<const char*, const char*> kVariables[] = {
    {"HOME", ""},
    {"XDG_CONFIG_HOME", ".config"},
    {"XDG_DATA_HOME", ".local/share"},
    {"XDG_CACHE_HOME", ".cache"},
    {"XDG_STATE_HOME", ".local/state"},
    {"TMPDIR", "tmp"},
};

} // namespace

TempHome::TempHome()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary home folder");
    for (const auto& [name, relative] : kVariables) {
        const QByteArray previous = qgetenv(name);
        m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(previous) : std::nullopt;
        const QString folder = QDir(m_dir.path()).filePath(QString::fromLatin1(relative));
        QDir().mkpath(folder);
        qputenv(name, QDir::cleanPath(folder).toLocal8Bit());
    }
    platform::UserDefaults::resetStandardUserDefaults();
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
    platform::UserDefaults::resetStandardUserDefaults();
}

} // namespace vdtest
