#include "app/base/VersionInfo.h"

#include "platform/foundation/UserDefaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace app {

namespace {

class VersionInfoTest : public vdtest::TempHomeTest
{
};

TEST_F(VersionInfoTest, TheHistoryListsEachVersionOnceNewestFirst)
{
    EXPECT_TRUE(VersionInfo::versions().isEmpty());
    for (const char* launched : {"1.0", "1.1", "1.0", ""})
        VersionInfo::recordVersion(QString::fromLatin1(launched));
    EXPECT_EQ(VersionInfo::versions(), QStringList({"1.1", "1.0"}));

    // The history survives in the store.
    platform::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(VersionInfo::versions(), QStringList({"1.1", "1.0"}));
}

TEST_F(VersionInfoTest, LoadRecordsTheCurrentVersion)
{
    VersionInfo::recordVersion(VersionInfo::currentVersion());
    EXPECT_EQ(VersionInfo::versions(), QStringList({"1.0.0"}));
    EXPECT_FALSE(VersionInfo::buildVersion().isEmpty());
}

} // namespace

} // namespace app
