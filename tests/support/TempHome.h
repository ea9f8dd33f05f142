#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace vdtest {

// Points HOME, every XDG folder variable and TMPDIR at folders inside a fresh
// temporary directory for the lifetime of the object, and drops the shared
// user-defaults store so that it follows. Restores the environment afterwards.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    // A path inside the temporary home.
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

// A test whose every case runs in its own temporary home.
class TempHomeTest : public ::testing::Test
{
protected:
    TempHome home;
};

} // namespace vdtest
