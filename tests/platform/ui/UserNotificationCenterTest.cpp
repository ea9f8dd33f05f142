#include "platform/ui/UserNotificationCenter.h"

#include "support/QtApp.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <gtest/gtest.h>

namespace {

using platform::UserNotification;
using platform::UserNotificationCenter;

// A notification service of the test's own, on a connection of its own, under
// a name no other test uses.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
    };

    FakeNotificationService()
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                   QStringLiteral("fake-notifications"))),
          serviceName(
              QStringLiteral("org.vidlark.test.Notifications.p%1").arg(QCoreApplication::applicationPid()))
    {
        connection.registerObject(UserNotificationCenter::kObjectPath, this, QDBusConnection::ExportAllSlots);
        registered = connection.registerService(serviceName);
    }
    ~FakeNotificationService() override
    {
        connection.unregisterService(serviceName);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
    }

    void emitSignal(const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            UserNotificationCenter::kObjectPath, QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(arguments);
        connection.send(signal);
    }

    QDBusConnection connection;
    QString serviceName;
    bool registered = false;
    QList<Shown> shown;
    QList<uint> closed;

public slots:
    uint Notify(const QString& appName, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int)
    {
        shown << Shown{appName, summary, body, actions};
        return uint(40 + shown.size());
    }
    void CloseNotification(uint id) { closed << id; }
};

class UserNotificationCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
    }
};

TEST_F(UserNotificationCenterTest, DeliversAndReportsBothKindsOfActivation)
{
    FakeNotificationService service;
    ASSERT_TRUE(service.registered);
    UserNotificationCenter center(QDBusConnection::sessionBus(), service.serviceName);
    QList<std::pair<UserNotification, int>> activations;
    QObject::connect(&center, &UserNotificationCenter::didActivateNotification,
                     [&](const UserNotification& n, int type) {
                         activations.append({n, type});
                     });

    center.deliverNotification({"update",
                                "Update available",
                                "Version 2.0 is out",
                                "Download",
                                {{"download_link", "https://example.org/get"}}});
    ASSERT_TRUE(vdtest::waitUntil([&] { return center.deliveredNotifications().size() == 1; }));
    ASSERT_EQ(service.shown.size(), 1);
    EXPECT_EQ(service.shown.at(0).summary, "Update available");
    EXPECT_EQ(service.shown.at(0).body, "Version 2.0 is out");
    EXPECT_EQ(service.shown.at(0).actions,
              QStringList({"default", "Update available", "action", "Download"}));

    service.emitSignal("ActionInvoked", {uint(41), QStringLiteral("action")});
    ASSERT_TRUE(vdtest::waitUntil([&] { return activations.size() == 1; }));
    EXPECT_EQ(activations.at(0).second, UserNotificationCenter::ActionButtonClicked);
    EXPECT_EQ(activations.at(0).first.identifier, "update");
    EXPECT_EQ(activations.at(0).first.userInfo.value("download_link"), "https://example.org/get");

    service.emitSignal("ActionInvoked", {uint(41), QStringLiteral("default")});
    ASSERT_TRUE(vdtest::waitUntil([&] { return activations.size() == 2; }));
    EXPECT_EQ(activations.at(1).second, UserNotificationCenter::ContentsClicked);

    // A notice the center did not deliver is not reported. The service's
    // signals arrive in order, so once a later one for the delivered notice
    // is reported, the earlier one has been dealt with.
    service.emitSignal("ActionInvoked", {uint(99), QStringLiteral("default")});
    service.emitSignal("ActionInvoked", {uint(41), QStringLiteral("action")});
    ASSERT_TRUE(vdtest::waitUntil([&] {
        return activations.size() > 2 &&
               activations.last().second == UserNotificationCenter::ActionButtonClicked;
    }));
    EXPECT_EQ(activations.size(), 3);

    center.removeDeliveredNotification("update");
    EXPECT_TRUE(center.deliveredNotifications().isEmpty());
    ASSERT_TRUE(vdtest::waitUntil([&] { return service.closed.size() == 1; }));
    EXPECT_EQ(service.closed.at(0), 41u);
}

TEST_F(UserNotificationCenterTest, NoticesTheDesktopClosedAreForgotten)
{
    FakeNotificationService service;
    ASSERT_TRUE(service.registered);
    UserNotificationCenter center(QDBusConnection::sessionBus(), service.serviceName);
    center.deliverNotification({"update", "One", {}, {}, {}});
    ASSERT_TRUE(vdtest::waitUntil([&] { return center.deliveredNotifications().size() == 1; }));
    EXPECT_EQ(service.shown.at(0).actions, QStringList({"default", "One"}));
    service.emitSignal("NotificationClosed", {uint(41), uint(2)});
    EXPECT_TRUE(vdtest::waitUntil([&] { return center.deliveredNotifications().isEmpty(); }));
}

TEST_F(UserNotificationCenterTest, WithoutANotificationServiceNothingHappens)
{
    UserNotificationCenter center(QDBusConnection::sessionBus(),
                                  QStringLiteral("org.vidlark.test.NobodyHere"));
    center.deliverNotification({"update", "Lost", {}, {}, {}});
    // The failed call leaves nothing to wait for: the bus answers at once that
    // nobody is there, well within this time.
    vdtest::spin(300);
    EXPECT_TRUE(center.deliveredNotifications().isEmpty());
    center.removeDeliveredNotification("update");
}

} // namespace

#include "UserNotificationCenterTest.moc"
