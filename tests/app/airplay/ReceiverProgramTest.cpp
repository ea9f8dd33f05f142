#include "app/airplay/ReceiverAdvertisement.h"
#include "app/home/GeneralSettingMenu.h"
#include "app/home/GeneralSettingMenuItem.h"
#include "app/home/GeneralSettingWindow.h"
#include "platform/display/WindowList.h"

#include "ProgramInNamespaceFixture.h"
#include "ReceiverFixture.h"
#include "support/ListeningSockets.h"
#include "support/OtherProgramClicks.h"
#include "support/PrivateAvahiDaemon.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace {

using vdtest::ListeningSocket;

// The program as a user runs it, with the receiver as it starts.
class ReceiverInTheProgram : public airplaytest::ProgramInNamespaceTest
{
protected:
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(10000))
                program.kill();
        }
        ProgramInNamespaceTest::TearDown();
    }

    void startProgram()
    {
        const QString runtime = home->filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("QT_LOGGING_RULES", "vd.home.controller.info=true;vd.airplay.info=true");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(VD_PROGRAM_PATH, QStringList());
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // The program's window of that title, shown.
    std::optional<platform::WindowInfo> shownWindow(const QString& name) const
    {
        for (const platform::WindowInfo& info : platform::WindowList::windows()) {
            if (info.ownerPID == program.processId() && info.name == name && info.isOnScreen)
                return info;
        }
        return std::nullopt;
    }

    bool logged(const QString& text)
    {
        output += QString::fromLocal8Bit(program.readAll());
        return output.contains(text);
    }

    QList<vdtest::BrowsedService> receiverServices(const QString& type) const
    {
        QList<vdtest::BrowsedService> services = daemon->browse(type);
        services.removeIf([](const vdtest::BrowsedService& service) { return service.name != kReceiverName; });
        return services;
    }

    bool receiverListens() const
    {
        return vdtest::listeningTcpSockets() ==
               QList<ListeningSocket>{{QHostAddress(QHostAddress::AnyIPv6), app::OMAirplayManager::kFirstPort}};
    }

    static inline const QString kReceiverName =
        QStringLiteral("Vidlark Dedudo (%1)").arg(QSysInfo::machineHostName());
    QProcess program;
    QString output;
};

// Where the page button of the recording settings and the AirPlay check box
// lie in the preferences window: read from the same window made here.
struct PreferencesLayout
{
    QPoint recordingPageButton;
    QPoint airPlayBox;
    int recordingPageHeight = 0;

    static PreferencesLayout measured()
    {
        // The window settles on its first page a moment after it is made.
        app::GeneralSettingWindow* window = app::GeneralSettingWindow::window();
        vdtest::waitForMainQueueDelay(0.5);
        vdtest::showPassive(window);
        window->setType(app::GeneralSettingWindow::RecordingPage);
        PreferencesLayout layout;
        const auto* menu = window->findChild<app::GeneralSettingMenu*>();
        const app::GeneralSettingMenuItem* item = menu->itemViews().at(app::GeneralSettingWindow::RecordingPage);
        layout.recordingPageButton = item->mapTo(window, item->rect().center());
        const auto* box = window->findChild<QCheckBox*>(QStringLiteral("airPlayReceiverCheckBox"));
        layout.airPlayBox = box->mapTo(window, QPoint(8, box->height() / 2));
        layout.recordingPageHeight = window->height();
        window->hide();
        return layout;
    }
};

// Off, nothing listens or is announced; the user's click on the check box
// starts the receiver at once on port 5001 with both services, a sender
// that leaves reaches the home window, and the next click takes it all away.
TEST_F(ReceiverInTheProgram, TheSwitchRunsTheReceiver)
{
    const PreferencesLayout layout = PreferencesLayout::measured();
    startProgram();
    std::optional<platform::WindowInfo> homeWindow;
    ASSERT_TRUE(vdtest::waitUntil([&] { return (homeWindow = shownWindow("Vidlark Dedudo")).has_value(); }, 20000))
        << output.toStdString();
    // Nothing is to come: a while to let a receiver that should not start
    // show itself.
    vdtest::spin(1500);
    EXPECT_TRUE(vdtest::listeningTcpSockets().isEmpty());
    EXPECT_TRUE(receiverServices(app::ReceiverAdvertisement::kRaopType).isEmpty());

    // Preferences... is the first entry of the application menu, the menu
    // bar's first, which drops over the home window's top left.
    const vdtest::ScreenArea applicationMenu(
        QRect(homeWindow->contentBounds.topLeft() + QPoint(10, 40), QSize(20, 6)));
    ASSERT_TRUE(vdtest::clickAtUntil(homeWindow->contentBounds.topLeft() + QPoint(20, 10),
                                     [&] { return applicationMenu.changed(); }));
    vdtest::SyntheticInput::key("Down");
    vdtest::SyntheticInput::key("Return");
    std::optional<platform::WindowInfo> preferences;
    ASSERT_TRUE(vdtest::waitUntil([&] { return (preferences = shownWindow("Preferences")).has_value(); }, 10000));
    // The window manager may still be placing the window: each click goes
    // where it is at that moment.
    const auto inPreferences = [&](QPoint point) {
        return [&, point] {
            const std::optional<platform::WindowInfo> now = shownWindow("Preferences");
            return (now ? now->contentBounds.topLeft() : QPoint()) + point;
        };
    };
    ASSERT_TRUE(vdtest::clickAtUntil(inPreferences(layout.recordingPageButton), [&] {
        preferences = shownWindow("Preferences");
        return preferences && preferences->contentBounds.height() == layout.recordingPageHeight;
    }));

    ASSERT_TRUE(vdtest::clickAtUntil(inPreferences(layout.airPlayBox), [&] { return receiverListens(); }))
        << output.toStdString();
    for (const QString& type : {app::ReceiverAdvertisement::kRaopType, app::ReceiverAdvertisement::kAirplayType}) {
        EXPECT_TRUE(vdtest::waitUntil([&] { return receiverServices(type).size() == 1; }, 20000))
            << type.toStdString();
        EXPECT_EQ(receiverServices(type).value(0).port, app::OMAirplayManager::kFirstPort);
    }

    EXPECT_TRUE(vdtest::threadsOutsideOwnNetworkNamespace(program.processId()).isEmpty())
        << "every thread of the program, the publisher's among them, in the test's namespace";
    // A sender that pairs and names itself is listed, and heard to leave.
    airplaytest::SenderRun sender(
        app::OMAirplayManager::kFirstPort,
        {"options", "info", "pair-setup", "pair-verify", "setup-session:Visitor", "sleep:1000"});
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.line("info").value("status"), "200") << sender.output();
    EXPECT_EQ(sender.line("setup-session").value("status"), "200") << sender.output();
    EXPECT_TRUE(vdtest::waitUntil([&] { return logged("The iOS submenu lists: [WiFi]Visitor"); }, 10000))
        << output.toStdString();
    EXPECT_TRUE(vdtest::waitUntil([&] { return logged("An AirPlay sender left; 0 remain"); }, 10000))
        << output.toStdString();

    EXPECT_TRUE(vdtest::clickAtUntil(inPreferences(layout.airPlayBox),
                                     [&] { return vdtest::listeningTcpSockets().isEmpty(); }));
    for (const QString& type : {app::ReceiverAdvertisement::kRaopType, app::ReceiverAdvertisement::kAirplayType})
        EXPECT_TRUE(vdtest::waitUntil([&] { return receiverServices(type).isEmpty(); }, 20000)) << type.toStdString();
}

} // namespace
