#include "platform/net/ServicePublisher.h"

#include "support/NetworkNamespace.h"
#include "support/PrivateAvahiDaemon.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using platform::Error;
using platform::net::ServiceAdvertisement;
using platform::net::ServicePublisher;

constexpr int kPublishTimeoutMs = 20000;
const QString kType = QStringLiteral("_vdtest._tcp");

// What a publisher reported, and whether each report came on the main thread.
struct Reports
{
    QStringList published;
    QList<Error> failures;
    bool allOnMainThread = true;

    void listenTo(ServicePublisher& publisher)
    {
        publisher.setPublishedHandler([this](const QString& name) {
            allOnMainThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
            published << name;
        });
        publisher.setFailureHandler([this](const Error& error) {
            allOnMainThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
            failures << error;
        });
    }
};

ServiceAdvertisement advertisement(const QString& name, quint16 port)
{
    return {name, kType, port,
            {{QStringLiteral("txtvers"), "1"},
             {QStringLiteral("pk"), QByteArray(64, 'a')},
             {QStringLiteral("features"), "0x5A7FFFF7,0x1E"},
             {QStringLiteral("empty"), ""}}};
}

class ServicePublisherOnPrivateDaemon : public vdtest::NetworkTest
{
protected:
    void SetUp() override
    {
        vdtest::NetworkTest::SetUp();
        if (IsSkipped())
            return;
        m_daemon = std::make_unique<vdtest::PrivateAvahiDaemon>();
        if (!m_daemon->running())
            GTEST_SKIP() << m_daemon->reason().toStdString();
    }

    // The service named `name` as the network sees it; none when absent.
    std::optional<vdtest::BrowsedService> browsed(const QString& name) const
    {
        for (const vdtest::BrowsedService& service : m_daemon->browse(kType))
            if (service.name == name)
                return service;
        return std::nullopt;
    }

    std::unique_ptr<vdtest::PrivateAvahiDaemon> m_daemon;
};

TEST_F(ServicePublisherOnPrivateDaemon, NetworkSeesNamePortAndTxtUntilWithdrawn)
{
    ServicePublisher publisher;
    Reports reports;
    reports.listenTo(publisher);
    const ServiceAdvertisement published = advertisement(QStringLiteral("Vidlark Test (host)"), 5001);
    publisher.publish(published);
    EXPECT_EQ(publisher.state(), ServicePublisher::State::Publishing);

    ASSERT_TRUE(vdtest::waitUntil([&] { return !reports.published.isEmpty() || !reports.failures.isEmpty(); },
                                  kPublishTimeoutMs));
    ASSERT_TRUE(reports.failures.isEmpty()) << reports.failures.front().message().toStdString();
    EXPECT_EQ(reports.published, QStringList{published.name});
    EXPECT_EQ(publisher.state(), ServicePublisher::State::Published);
    EXPECT_TRUE(reports.allOnMainThread);

    const std::optional<vdtest::BrowsedService> seen = browsed(published.name);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->port, 5001);
    EXPECT_EQ(seen->interfaceName, QStringLiteral("vd-mdns0"));
    EXPECT_EQ(seen->txt, published.txt);

    publisher.withdraw();
    EXPECT_EQ(publisher.state(), ServicePublisher::State::Withdrawn);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !browsed(published.name); }, kPublishTimeoutMs));
}

// A second service of the same name and type is renamed as the daemon
// proposes; both stay on the network, each under its own name.
TEST_F(ServicePublisherOnPrivateDaemon, NameTakenIsRenamed)
{
    ServicePublisher first;
    ServicePublisher second;
    Reports firstReports;
    Reports secondReports;
    firstReports.listenTo(first);
    secondReports.listenTo(second);
    first.publish(advertisement(QStringLiteral("Receiver"), 5001));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !firstReports.published.isEmpty(); }, kPublishTimeoutMs));
    second.publish(advertisement(QStringLiteral("Receiver"), 5002));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !secondReports.published.isEmpty(); }, kPublishTimeoutMs));

    EXPECT_EQ(secondReports.published, QStringList{QStringLiteral("Receiver #2")});
    EXPECT_EQ(second.advertisement().name, QStringLiteral("Receiver #2"));
    const std::optional<vdtest::BrowsedService> original = browsed(QStringLiteral("Receiver"));
    const std::optional<vdtest::BrowsedService> renamed = browsed(QStringLiteral("Receiver #2"));
    ASSERT_TRUE(original && renamed);
    EXPECT_EQ(original->port, 5001);
    EXPECT_EQ(renamed->port, 5002);
}

// The daemon going away ends the publication with a clear failure; the
// publisher can be withdrawn and destroyed after it.
TEST_F(ServicePublisherOnPrivateDaemon, DaemonLeavingIsReportedAsFailure)
{
    ServicePublisher publisher;
    Reports reports;
    reports.listenTo(publisher);
    publisher.publish(advertisement(QStringLiteral("Leaving"), 5001));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !reports.published.isEmpty(); }, kPublishTimeoutMs));

    m_daemon->stop();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !reports.failures.isEmpty(); }, kPublishTimeoutMs));
    EXPECT_EQ(reports.failures.front().code, ServicePublisher::DaemonUnavailable);
    EXPECT_EQ(publisher.state(), ServicePublisher::State::Failed);
    ASSERT_TRUE(publisher.error());
    EXPECT_EQ(publisher.error()->domain, ServicePublisher::kErrorDomain);
    EXPECT_TRUE(reports.allOnMainThread);
    publisher.withdraw();
    EXPECT_FALSE(publisher.error());
}

// What the daemon refuses is a failure that names the service; nothing is
// published.
TEST_F(ServicePublisherOnPrivateDaemon, RefusedAdvertisementsFail)
{
    const struct
    {
        const char* what;
        ServiceAdvertisement advertisement;
    } cases[] = {
        {"a type that is no service type", {QStringLiteral("Bad Type"), QStringLiteral("no type"), 5001, {}}},
        {"an empty name", {QString(), kType, 5001, {}}},
        {"a name over 63 bytes", {QString(64, QLatin1Char('n')), kType, 5001, {}}},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.what);
        ServicePublisher publisher;
        Reports reports;
        reports.listenTo(publisher);
        publisher.publish(refused.advertisement);
        ASSERT_TRUE(vdtest::waitUntil([&] { return !reports.failures.isEmpty(); }, kPublishTimeoutMs));
        EXPECT_TRUE(reports.published.isEmpty());
        EXPECT_EQ(reports.failures.front().code, ServicePublisher::InvalidAdvertisement)
            << reports.failures.front().message().toStdString();
        EXPECT_EQ(publisher.state(), ServicePublisher::State::Failed);
    }
}

// Reports of a publication withdrawn before they arrive are dropped, and the
// next publication of the same publisher reports only its own.
TEST_F(ServicePublisherOnPrivateDaemon, WithdrawnPublicationReportsNothing)
{
    ServicePublisher publisher;
    Reports reports;
    reports.listenTo(publisher);
    publisher.publish(advertisement(QStringLiteral("Withdrawn"), 5001));
    publisher.withdraw();
    publisher.publish(advertisement(QStringLiteral("Republished"), 5001));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !reports.published.isEmpty(); }, kPublishTimeoutMs));
    vdtest::spin(300);
    EXPECT_EQ(reports.published, QStringList{QStringLiteral("Republished")});
    EXPECT_FALSE(browsed(QStringLiteral("Withdrawn")));
}

// Without a daemon, publishing fails at once with a clear error; it neither
// hangs nor crashes.
class ServicePublisherWithoutDaemon : public vdtest::NetworkTest
{
};

TEST_F(ServicePublisherWithoutDaemon, FailsAtOnce)
{
    const QByteArray desktopBus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    const QByteArray buses[] = {"unix:path=/nonexistent/vd-test-system-bus", desktopBus};
    for (const QByteArray& bus : buses) {
        if (bus.isEmpty())
            continue;
        SCOPED_TRACE(bus.toStdString());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus);
        ServicePublisher publisher;
        Reports reports;
        reports.listenTo(publisher);
        QElapsedTimer timer;
        timer.start();
        publisher.publish(advertisement(QStringLiteral("Nobody Hears"), 5001));
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_TRUE(reports.failures.isEmpty()) << "reported from inside publish()";
        ASSERT_TRUE(vdtest::waitUntil([&] { return !reports.failures.isEmpty(); }, 5000));
        EXPECT_EQ(reports.failures.front().code, ServicePublisher::DaemonUnavailable);
        EXPECT_FALSE(reports.failures.front().message().isEmpty());
        EXPECT_EQ(publisher.state(), ServicePublisher::State::Failed);
    }
    if (desktopBus.isEmpty())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", desktopBus);
}

} // namespace
