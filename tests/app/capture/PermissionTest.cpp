#include "app/capture/ScreenRecordAccessable.h"
#include "app/capture/XRAccessableTool.h"
#include "platform/foundation/UserDefaults.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace app {

using namespace app;

namespace {

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

} // namespace

class PermissionTest : public vdtest::TempHomeTest
{
};

TEST_F(PermissionTest, ScreenStatusComesFromTheLastProbe)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    EXPECT_TRUE(XRAccessableTool::isFirstCheckAccessableForScreen());
    EXPECT_EQ(XRAccessableTool::checkAuthStatus(XRAccessableTool::ScreenRecording), 0u);
    EXPECT_FALSE(XRAccessableTool::checkAccessable(XRAccessableTool::ScreenRecording));
    EXPECT_FALSE(XRAllAccessGranted()); // nothing probed yet

    std::optional<unsigned> status;
    int answers = 0;
    XRAccessableTool::checkAuthStatusForScreenWithCompletion([&](unsigned s) {
        status = s;
        ++answers;
    });
    ASSERT_TRUE(vdtest::waitUntil([&] { return status.has_value(); }, 5000));
    vdtest::spin(ScreenRecordAccessable::kTimeoutMs + 300); // the time-out does not answer again
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(*status, XRAccessableTool::Authorized); // this display can be grabbed
    EXPECT_EQ(defaults().integerForKey(XRAccessableTool::kScreenStatusKey), 3);
    EXPECT_TRUE(XRAccessableTool::checkAccessable(XRAccessableTool::ScreenRecording));
    EXPECT_FALSE(XRAccessableTool::isFirstCheckAccessableForScreen());
}

TEST_F(PermissionTest, UnknownKindsAreNotDeterminedAndDoNothing)
{
    EXPECT_EQ(XRAccessableTool::checkAuthStatus(3), 0u);
    EXPECT_FALSE(XRAccessableTool::checkAccessable(3));
    bool called = false;
    XRAccessableTool::requestAccessable(3, [&](bool) { called = true; });
    XRAccessableTool::gotoSystemPreferenceSetting(3);
    EXPECT_FALSE(called);
}

TEST_F(PermissionTest, StoredDenialBlocksUntilAProbeGrants)
{
    defaults().setInteger(2, XRAccessableTool::kScreenStatusKey);
    EXPECT_FALSE(XRAccessableTool::checkAccessable(XRAccessableTool::ScreenRecording));
    EXPECT_FALSE(XRAllAccessGranted());
}

TEST_F(PermissionTest, NewUserAnswersFromTheStoredMarks)
{
    XRAccessableTool::updateVersionMarker("2.0.0");
    defaults().setObject(QStringLiteral("1.4.3"), XRAccessableTool::kCurrentVersionKey);
    defaults().setBool(false, XRAccessableTool::kIsNewUserKey);
    EXPECT_TRUE(XRAccessableTool::isNewUser()); // no click recorded yet
    defaults().setInteger(1, XRAccessableTool::kClickNumKey);
    EXPECT_FALSE(XRAccessableTool::isNewUser());
    defaults().setObject(QStringLiteral("1.5"), XRAccessableTool::kCurrentVersionKey);
    defaults().setBool(true, XRAccessableTool::kIsNewUserKey);
    EXPECT_TRUE(XRAccessableTool::isNewUser());
}

TEST_F(PermissionTest, VersionTextsCompareAsNumbers)
{
    EXPECT_LT(XRAccessableTool::compareVersions("1.9", "1.10"), 0);
    EXPECT_EQ(XRAccessableTool::compareVersions("1.4.3", "1.4.3"), 0);
    EXPECT_GT(XRAccessableTool::compareVersions("2.0", "1.99.9"), 0);
}

// This system asks nobody before a program grabs the screen: a new user
// whose screen was never probed is judged by the probe like anyone else, and
// on a display that can be grabbed nothing is missing.
TEST_F(PermissionTest, ANewUsersScreenIsJudgedByTheProbe)
{
    if (!XRAccessableTool::checkAccessable(XRAccessableTool::Camera) ||
        !XRAccessableTool::checkAccessable(XRAccessableTool::Microphone))
        GTEST_SKIP() << "needs the test sound server";
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    defaults().setObject(QStringLiteral("2.0"), XRAccessableTool::kCurrentVersionKey);
    defaults().setBool(true, XRAccessableTool::kIsNewUserKey);
    defaults().removeObjectForKey(XRAccessableTool::kScreenStatusKey);
    std::optional<std::optional<unsigned>> missing;
    XRAccessableTool::checkAccessableForScreenRecordWithCompletion(
        [&](std::optional<unsigned> kind) { missing = kind; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return missing.has_value(); }, 10000));
    EXPECT_EQ(*missing, std::nullopt);
    EXPECT_EQ(XRAccessableTool::checkAccesssableForCameraRecord(), std::nullopt);
}

} // namespace app
