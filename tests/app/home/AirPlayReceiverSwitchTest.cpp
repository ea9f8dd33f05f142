#include "GeneralSettingWindowFixture.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/settings/GeneralSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include "support/SyntheticInput.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

namespace app {

namespace {

// The switch that lets the program receive AirPlay, on the recording page.
class AirPlayReceiverSwitchTest : public GeneralSettingWindowFixture
{
protected:
    void SetUp() override
    {
        GeneralSettingWindowFixture::SetUp();
        if (IsSkipped())
            return;
        GeneralSettings::defaults().setAirPlayReceiverEnabled(false);
        window->setType(GeneralSettingWindow::RecordingPage);
        vdtest::moveClearOfPointer(window);
        ASSERT_TRUE(showWindow());
        box = part<QCheckBox>("airPlayReceiverCheckBox");
        ASSERT_TRUE(box);
    }

    static bool storedEnabled()
    {
        platform::UserDefaults::resetStandardUserDefaults(); // read what reached the file
        return platform::UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("AirPlayReceiverEnabled"));
    }

    // A click of the user's on the box, through the X server.
    void clickBox()
    {
        const QPoint indicator = box->mapToGlobal(QPoint(8, box->height() / 2));
        vdtest::SyntheticInput::click(indicator);
    }

    QCheckBox* box = nullptr;
};

TEST_F(AirPlayReceiverSwitchTest, ClickFlipsTheStoredDefaultAndAnnouncesIt)
{
    ASSERT_TRUE(vdtest::SyntheticInput::available());
    EXPECT_EQ(box->text(), QStringLiteral("Receive AirPlay on this network"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isChecked());

    int announced = 0;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        GeneralSettings::kAirPlayReceiverEnabledDidChangeNotification, nullptr,
        [&](const platform::Notification&) { ++announced; });

    clickBox();
    ASSERT_TRUE(vdtest::waitUntil([&] { return announced == 1; }));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(storedEnabled());

    clickBox();
    ASSERT_TRUE(vdtest::waitUntil([&] { return announced == 2; }));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(storedEnabled());

    if (const QString folder = qEnvironmentVariable("VD_SCREENSHOT_DIR"); !folder.isEmpty()) {
        clickBox();
        ASSERT_TRUE(vdtest::waitUntil([&] { return announced == 3; }));
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("recording-page-airplay-on.png"))));
    }
}

// The box shows the stored value however it changes, and the page's reset
// switches the receiver off with the rest.
TEST_F(AirPlayReceiverSwitchTest, FollowsTheDefaultAndResetSwitchesItOff)
{
    GeneralSettings::defaults().setAirPlayReceiverEnabled(true);
    EXPECT_TRUE(box->isChecked());

    // The reset's Auto mode would offer the sound driver.
    SystemAlertWindow::setCanPopWindow(false);
    vdtest::click(part<QPushButton>("rs_resetDefaultBtn"));
    AutoAudioCenter::defaultCenter().resetAudioConfig();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(GeneralSettings::defaults().airPlayReceiverEnabled());
    EXPECT_FALSE(storedEnabled());
}

} // namespace

} // namespace app
