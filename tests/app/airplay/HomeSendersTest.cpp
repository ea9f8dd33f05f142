#include "ReceiverFixture.h"
#include "app/home/HomeControllerFixture.h"

#include "app/airplay/SessionKeyUnwrapper.h"
#include "app/home/DeviceScrubber.h"
#include "app/home/DeviceScrubberItemView.h"
#include "app/home/MainWindow.h"
#include "support/ConnectionStorm.h"

#include <QLabel>

namespace app {

namespace {

const QString kTestKey = QStringLiteral("00112233445566778899aabbccddeeff");

QStringList titles(const QMenu* menu)
{
    QStringList list;
    for (const QAction* action : menu->actions())
        list.append(action->text());
    return list;
}

// The home controller with its receiver switched on, in the test's network
// namespace, and the test key the stand-in sender wraps its session key with.
class HomeSendersTest : public PluggedDevicesTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::ownNetworkNamespaceUnavailable().isEmpty())
            GTEST_SKIP() << vdtest::ownNetworkNamespaceUnavailable().toStdString();
        GeneralSettings::defaults().setAirPlayReceiverEnabled(true);
        platform::UserDefaults::standardUserDefaults().setObject(kTestKey, SessionKeyUnwrapper::kTestKeyWrapKey);
        PluggedDevicesTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(OMAirplayManager::manager()->isStarted());
        popover.setDelegate(controller.get());
    }
    void TearDown() override
    {
        OMAirplayManager::manager()->stopAirServer();
        vdtest::waitForMainQueueDelay(AirDevice::kRemovalDelay);
        PluggedDevicesTest::TearDown();
    }

    // A sender that pairs, sets its session up as `name` and stays a while.
    std::unique_ptr<airplaytest::SenderRun> sender(const QString& name, int stayMs)
    {
        return std::make_unique<airplaytest::SenderRun>(
            OMAirplayManager::kFirstPort,
            QStringList{"--test-key", kTestKey, "pair-setup", "pair-verify", "setup-session:" + name,
                        "sleep:" + QString::number(stayMs)});
    }

    QStringList scrubberTitles()
    {
        platform::TouchBarItem* item = popover.itemForIdentifier(MainWindow::kRecordDeviceItemIdentifier);
        const auto* shown = item ? qobject_cast<DeviceScrubber*>(item->view()) : nullptr;
        QStringList list;
        for (int i = 0; shown && i < shown->numberOfItems(); ++i) {
            const DeviceScrubberItemView* entry = shown->itemAt(i);
            list.append(entry->titleLbl()->text() + (entry->isAirplay() ? QStringLiteral(" (air)") : QString()));
        }
        return list;
    }

    QStringList statusTitles() const { return titles(SNStatusBar::statusBar()->irMenuItem()->menu()); }

    // A picture of the menu as it pops up, for a person to look at.
    static void saveScreenshot(QMenu* menu, const QString& name)
    {
        const QString folder = qEnvironmentVariable("VD_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        menu->popup(QPoint(200, 200));
        vdtest::spin(300);
        EXPECT_TRUE(menu->grab().save(QDir(folder).filePath(name)));
        menu->hide();
    }

    platform::TouchBar popover;
};

} // namespace

// A sender whose session key came joins every device list after the cabled
// devices, as "[WiFi]<name>" in both iOS submenus, and goes when it leaves.
TEST_F(HomeSendersTest, ASenderJoinsTheDeviceListsAndLeavesThem)
{
    plug(QStringLiteral("vd-air-phone"), QStringLiteral("Phone A"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->iOSDevices().size() == 1; }));
    const auto anna = sender("Anna", 4000);
    ASSERT_TRUE(vdtest::waitUntil([&] { return titles(controller->deviceMenu()).size() == 2; }, 30000))
        << anna->output();
    EXPECT_EQ(titles(controller->deviceMenu()), (QStringList{"Phone A", "Anna"}));
    EXPECT_EQ(titles(controller->iOSSubmenu()), (QStringList{"[USB]Phone A", "[WiFi]Anna"}));
    EXPECT_EQ(statusTitles(), (QStringList{"[USB]Phone A", "[WiFi]Anna"}));
    EXPECT_EQ(scrubberTitles(), (QStringList{"Phone A", "Anna (air)"}));
    saveScreenshot(controller->deviceMenu(), QStringLiteral("home-device-popup-wifi.png"));
    saveScreenshot(controller->iOSSubmenu(), QStringLiteral("home-ios-submenu-wifi.png"));
    saveScreenshot(SNStatusBar::statusBar()->irMenuItem()->menu(), QStringLiteral("status-ios-submenu-wifi.png"));

    // The pop-up only selects; the main menu's entry selects and opens the
    // sender's recorder window, which the status item's stop ends.
    controller->deviceMenu()->actions().at(1)->trigger();
    ASSERT_TRUE(controller->airDevice());
    EXPECT_EQ(controller->airDevice()->name(), "Anna");
    EXPECT_EQ(controller->iOSDevice(), nullptr);
    EXPECT_TRUE(controller->deviceMenu()->actions().at(1)->isChecked());
    EXPECT_FALSE(controller->deviceMenu()->actions().at(0)->isChecked());
    EXPECT_FALSE(controller->airDeviceRecorder());
    controller->deviceMenu()->actions().at(0)->trigger();
    EXPECT_TRUE(controller->iOSDevice());
    EXPECT_FALSE(controller->airDevice());
    controller->iOSSubmenu()->actions().at(1)->trigger();
    EXPECT_EQ(controller->airDevice()->name(), "Anna");
    ASSERT_TRUE(controller->airDeviceRecorder());
    EXPECT_EQ(controller->airDeviceRecorder()->windowTitle(), "[WiFi]Anna");
    EXPECT_TRUE(controller->airDeviceRecorder()->isVisible());
    EXPECT_NE(controller->recodeType() & ViewController::IOSDevice, 0);
    controller->handleStatusCommand(ViewController::IOSDevice, ViewController::StopAction, QVariant());
    ASSERT_TRUE(vdtest::waitUntil([&] { return !controller->airDeviceRecorder(); }));
    EXPECT_EQ(controller->recodeType() & ViewController::IOSDevice, 0);

    // The status item's entry hands the sender over to the start command;
    // the sender leaving ends its idle window with nothing.
    controller->deviceMenu()->actions().at(0)->trigger();
    SNStatusBar::statusBar()->irMenuItem()->menu()->actions().at(1)->trigger();
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->airDeviceRecorder() != nullptr; }));
    ASSERT_TRUE(controller->airDevice());
    EXPECT_EQ(controller->airDevice()->name(), "Anna");
    QPointer<AirDeviceRecorderWindow> window = controller->airDeviceRecorder();

    ASSERT_TRUE(anna->finish());
    ASSERT_TRUE(vdtest::waitUntil([&] { return titles(controller->deviceMenu()).size() == 1; }));
    EXPECT_EQ(titles(controller->iOSSubmenu()), QStringList{"[USB]Phone A"});
    EXPECT_EQ(statusTitles(), QStringList{"[USB]Phone A"});
    EXPECT_EQ(scrubberTitles(), QStringList{"Phone A"});
    EXPECT_FALSE(controller->airDevice());
    EXPECT_EQ(controller->iOSDevice()->localizedName(), "Phone A");
    ASSERT_TRUE(vdtest::waitUntil([&] { return !window && !controller->airDeviceRecorder(); }));
    EXPECT_EQ(controller->recodeType() & ViewController::IOSDevice, 0);
    EXPECT_EQ(finished->count(), 0);
}

// With senders only, the first is selected, the status item's iOS entry is
// live, and a tap on the scrubber's second sender chooses that one.
TEST_F(HomeSendersTest, SendersAloneAreChosenAndStarted)
{
    const auto anna = sender("Anna", 4500);
    ASSERT_TRUE(vdtest::waitUntil([&] { return controller->airDevice() != nullptr; }, 30000)) << anna->output();
    const auto ben = sender("Ben", 3500);
    ASSERT_TRUE(vdtest::waitUntil([&] { return scrubberTitles().size() == 2; }, 30000)) << ben->output();
    EXPECT_EQ(controller->airDevice()->name(), "Anna");
    EXPECT_EQ(scrubberTitles(), (QStringList{"Anna (air)", "Ben (air)"}));
    EXPECT_TRUE(SNStatusBar::statusBar()->irMenuItem()->isEnabled());
    EXPECT_FALSE(controller->deviceStatusView()->isHidden());

    platform::TouchBarItem* item = popover.itemForIdentifier(MainWindow::kRecordDeviceItemIdentifier);
    auto* shown = qobject_cast<DeviceScrubber*>(item->view());
    emit shown->didSelectItemAtIndex(1);
    EXPECT_EQ(controller->airDevice()->name(), "Ben");
    ASSERT_TRUE(controller->airDeviceRecorder());
    EXPECT_EQ(controller->airDeviceRecorder()->windowTitle(), "[WiFi]Ben");

    ASSERT_TRUE(ben->finish());
    ASSERT_TRUE(anna->finish());
    ASSERT_TRUE(vdtest::waitUntil([&] { return scrubberTitles().isEmpty(); }));
    EXPECT_FALSE(controller->airDevice());
    EXPECT_FALSE(SNStatusBar::statusBar()->irMenuItem()->isEnabled());
    EXPECT_TRUE(controller->deviceStatusView()->isHidden());
    EXPECT_FALSE(controller->airDeviceRecorder());
}

// Connections that never name a sender (silent, half a request, a request,
// bytes of no protocol; held or closed at once, or closed by the receiver)
// show in no list and leave every list as it was: no entry is made anew.
TEST_F(HomeSendersTest, ConnectionsThatNameNoSenderLeaveTheListsAlone)
{
    const auto anna = sender("Anna", 8000);
    ASSERT_TRUE(
        vdtest::waitUntil([&] { return titles(controller->deviceMenu()) == QStringList{"Anna"}; }, 30000))
        << anna->output();
    const QList<QAction*> popup = controller->deviceMenu()->actions();
    const QList<QAction*> submenu = controller->iOSSubmenu()->actions();
    const QList<QAction*> status = SNStatusBar::statusBar()->irMenuItem()->menu()->actions();

    vdtest::ConnectionStorm::Plan plan;
    plan.port = OMAirplayManager::kFirstPort;
    plan.connections = 80;
    plan.perBurst = 20;
    plan.holdMs = 300;
    vdtest::ConnectionStorm storm(plan);
    storm.start();
    ASSERT_TRUE(vdtest::waitUntil([&] { return storm.finished(); }, 20000));
    EXPECT_EQ(storm.opened(), plan.connections);
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(controller->deviceMenu()->actions(), popup);
    EXPECT_EQ(controller->iOSSubmenu()->actions(), submenu);
    EXPECT_EQ(SNStatusBar::statusBar()->irMenuItem()->menu()->actions(), status);
    EXPECT_EQ(titles(controller->iOSSubmenu()), QStringList{"[WiFi]Anna"});
    EXPECT_EQ(scrubberTitles(), QStringList{"Anna (air)"});
}

} // namespace app
