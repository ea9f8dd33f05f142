#include "HomeControllerFixture.h"

#include "app/recorders/AlertActionWindow.h"
#include "platform/media/CaptureDevice.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace app {

namespace {

using platform::media::CaptureDeviceRegistry;

class DevicesTest : public PluggedDevicesTest
{
protected:
    static QStringList titles(const QMenu* menu)
    {
        QStringList list;
        for (const QAction* action : menu->actions())
            list.append(action->text());
        return list;
    }

    QStringList statusItemNames() const
    {
        QStringList names;
        for (const CaptureDevices::Device& device : SNStatusBar::statusBar()->iOSDevices())
            names.append(device->localizedName());
        return names;
    }
};

} // namespace

// Plugging and unplugging cabled devices: the card's pop-up, the main menu's
// submenu, the status item and the green dot agree; the selection falls back
// to a device still there, or to none.
TEST_F(DevicesTest, TheDeviceViewsAgreeAsDevicesComeAndGo)
{
    EXPECT_TRUE(controller->deviceMenu()->actions().isEmpty());
    EXPECT_TRUE(controller->deviceStatusView()->isHidden());

    plug(QStringLiteral("vd-phone-a"), QStringLiteral("Phone A"));
    plug(QStringLiteral("vd-pad-b"), QStringLiteral("Pad B"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->iOSDevices().size() == 2; }));
    EXPECT_EQ(titles(controller->deviceMenu()), (QStringList{"Phone A", "Pad B"}));
    EXPECT_EQ(titles(controller->iOSSubmenu()), (QStringList{"[USB]Phone A", "[USB]Pad B"}));
    EXPECT_EQ(statusItemNames(), (QStringList{"Phone A", "Pad B"}));
    EXPECT_FALSE(controller->deviceStatusView()->isHidden());
    EXPECT_FALSE(selectedName().isEmpty());

    // A choice in the pop-up selects and starts nothing.
    controller->deviceMenu()->actions().at(1)->trigger();
    EXPECT_EQ(selectedName(), QStringLiteral("Pad B"));
    EXPECT_TRUE(controller->deviceMenu()->actions().at(1)->isChecked());
    EXPECT_EQ(controller->alertWindow(), nullptr);

    CaptureDeviceRegistry::setDeviceConnected(QStringLiteral("vd-pad-b"), false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->iOSDevices().size() == 1; }));
    EXPECT_EQ(selectedName(), QStringLiteral("Phone A"));
    EXPECT_EQ(titles(controller->deviceMenu()), QStringList{"Phone A"});
    EXPECT_EQ(statusItemNames(), QStringList{"Phone A"});

    CaptureDeviceRegistry::setDeviceConnected(QStringLiteral("vd-phone-a"), false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->iOSDevices().isEmpty(); }));
    EXPECT_EQ(controller->iOSDevice(), nullptr);
    EXPECT_TRUE(titles(controller->iOSSubmenu()).isEmpty());
    EXPECT_TRUE(statusItemNames().isEmpty());
    EXPECT_TRUE(controller->deviceStatusView()->isHidden());
}

// An entry whose device went before the lists caught up does nothing but
// rebuild them; the iOS card without a device toggles its tip.
TEST_F(DevicesTest, AnEntryForAGoneDeviceDoesNothing)
{
    plug(QStringLiteral("vd-phone-c"), QStringLiteral("Phone C"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->iOSDevices().size() == 1; }));
    QAction* stale = controller->iOSSubmenu()->actions().value(0);
    ASSERT_TRUE(stale);

    CaptureDeviceRegistry::setDeviceConnected(QStringLiteral("vd-phone-c"), false);
    stale->trigger(); // before the disconnection reached the controller
    EXPECT_EQ(controller->alertWindow(), nullptr) << "no recording and no tip";
    EXPECT_TRUE(controller->iOSDevices().isEmpty());
    EXPECT_TRUE(controller->iOSSubmenu()->actions().isEmpty());

    controller->iOSRecod();
    ASSERT_NE(controller->alertWindow(), nullptr);
    // The tip offers the help page on recording over AirPlay.
    EXPECT_FALSE(controller->alertWindow()->moreBtn()->isHidden());
    controller->iOSRecod();
    EXPECT_EQ(controller->alertWindow(), nullptr);
}

} // namespace app
