#include "app/settings/GeneralSettings.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using platform::UserDefaults;

class AirPlayReceiverSettingTest : public vdtest::TempHomeTest
{
};

// Off until the user switches it on; each change reaches the file at once
// and is announced once, with the new value; setting the same value again
// announces nothing.
TEST_F(AirPlayReceiverSettingTest, OffWhenAbsentStoredAtOnceAndAnnouncedOnChange)
{
    GeneralSettings settings;
    EXPECT_FALSE(settings.airPlayReceiverEnabled());
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("AirPlayReceiverEnabled")).isValid());

    QList<QVariant> announced;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("AirPlayReceiverEnabledDidChangeNotification"), &settings,
        [&](const platform::Notification& notification) {
            announced << notification.userInfo.value(QStringLiteral("AirPlayReceiverEnabled"));
        });

    const struct
    {
        bool set;
        QList<QVariant> announcedSoFar;
    } steps[] = {
        {false, {}},
        {true, {true}},
        {true, {true}},
        {false, {true, false}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.set);
        settings.setAirPlayReceiverEnabled(step.set);
        EXPECT_EQ(settings.airPlayReceiverEnabled(), step.set);
        EXPECT_EQ(announced, step.announcedSoFar);
        UserDefaults::resetStandardUserDefaults(); // read what reached the file
        EXPECT_EQ(UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("AirPlayReceiverEnabled")), step.set);
    }
}

// The switch is a default of its own: the recorders' dictionary and its
// reset leave it as it is.
TEST_F(AirPlayReceiverSettingTest, StandsOutsideTheRecordersDictionary)
{
    GeneralSettings settings;
    settings.setAirPlayReceiverEnabled(true);
    settings.loadDefaultSettings();
    EXPECT_FALSE(settings.settingsInfo().contains(QStringLiteral("AirPlayReceiverEnabled")));
    EXPECT_TRUE(GeneralSettings().airPlayReceiverEnabled());
}

} // namespace

} // namespace app
