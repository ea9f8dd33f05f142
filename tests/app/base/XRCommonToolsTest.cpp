#include "app/base/XRCommonTools.h"

#include "support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

namespace app {

namespace {

class XRCommonToolsTest : public vdtest::TempHomeTest
{
};

qint64 availableToUser(const QString& folder)
{
    struct statvfs info
    {
    };
    if (statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

TEST_F(XRCommonToolsTest, FreeSpaceIsWhatTheUserMayWriteWhereRecordingsGo)
{
    const qint64 expected = availableToUser(home.path());
    ASSERT_GT(expected, 0);
    // Other programs write meanwhile; allow a little drift.
    const qint64 tolerance = 64 * 1024 * 1024;
    EXPECT_NEAR(double(XRCommonTools::freeDiskSpace(home.path())), double(expected), double(tolerance));
    // A folder not made yet is measured where it would be made.
    EXPECT_NEAR(double(XRCommonTools::freeDiskSpace(home.filePath("not/made/yet"))), double(expected),
                double(tolerance));
    // The recordings folder of the model lies in this home.
    EXPECT_NEAR(double(XRCommonTools::freeDiskSpace()), double(expected), double(tolerance));
}

} // namespace

} // namespace app
