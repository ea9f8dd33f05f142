#include "app/airplay/OMAirplayManager.h"
#include "app/airplay/crypto/ReceiverKeyFile.h"

#include "support/ChildTestRun.h"
#include "support/ListeningSockets.h"
#include "support/NetworkNamespace.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using app::OMAirplayManager;
using vdtest::ListeningSocket;
constexpr auto Withdrawn = platform::net::ServicePublisher::State::Withdrawn;

constexpr char kStartOrderVariable[] = "VD_TEST_AIRPLAY_START_ORDER";

class ReceiverStart : public vdtest::NetworkTest
{
protected:
    void TearDown() override
    {
        OMAirplayManager::manager()->stopAirServer();
        vdtest::NetworkTest::TearDown();
    }

    static QList<ListeningSocket> receiverSockets(quint16 port)
    {
        QList<ListeningSocket> sockets = vdtest::listeningTcpSockets();
        sockets.removeIf([port](const ListeningSocket& socket) { return socket.port != port; });
        return sockets;
    }

    vdtest::TempHome home;
};

// The first free port from 5001 serves, on every interface; stopped,
// nothing of the receiver listens any more.
TEST_F(ReceiverStart, ListensOnTheFirstFreePortUntilStopped)
{
    std::vector<std::unique_ptr<QTcpServer>> taken;
    for (quint16 port : {5001, 5002, 5003}) {
        taken.push_back(std::make_unique<QTcpServer>());
        ASSERT_TRUE(taken.back()->listen(QHostAddress::Any, port));
    }
    OMAirplayManager* manager = OMAirplayManager::manager();
    EXPECT_TRUE(receiverSockets(5004).isEmpty());
    ASSERT_TRUE(manager->startAirPlayForSize(QSizeF(1920, 1280), QStringLiteral("Start test (host)")));
    EXPECT_EQ(manager->port(), 5004);
    EXPECT_EQ(receiverSockets(5004), (QList<ListeningSocket>{{QHostAddress(QHostAddress::AnyIPv6), 5004}}));
    EXPECT_TRUE(manager->startAirPlayForSize(QSizeF(10, 10), QStringLiteral("Again"))) << "already started";
    EXPECT_EQ(manager->videoSize(), QSizeF(1920, 1280));

    manager->stopAirServer();
    EXPECT_FALSE(manager->isStarted());
    EXPECT_TRUE(receiverSockets(5004).isEmpty());
    EXPECT_EQ(vdtest::listeningTcpSockets().size(), 3) << "the test's own three stay";

    taken.clear();
    ASSERT_TRUE(manager->startAirPlayForSize(QSizeF(1920, 1280), QStringLiteral("Start test (host)")));
    EXPECT_EQ(manager->port(), OMAirplayManager::kFirstPort);
}

// Holds the listening ports of the ordered range ("hold:FROM-TO") until
// the parent ends it, or starts the receiver where getrandom fails
// ("no-random") and reports the outcome.
TEST(ReceiverStartChild, RunsTheOrderedShortage)
{
    const QString order = qEnvironmentVariable(kStartOrderVariable);
    if (order.isEmpty())
        GTEST_SKIP() << "runs only as the child process of ReceiverStart";
    if (order.startsWith(QLatin1String("hold:"))) {
        const QStringList range = order.mid(5).split(QLatin1Char('-'));
        std::vector<int> held;
        for (int port = range.value(0).toInt(); port <= range.value(1).toInt(); ++port) {
            const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_port = htons(std::uint16_t(port));
            address.sin6_addr = in6addr_any;
            ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << port;
            ASSERT_EQ(::listen(fd, 1), 0);
            held.push_back(fd);
        }
        vdtest::ChildTestRun::reportToParent(QStringLiteral("held"), {QStringLiteral("count=%1").arg(held.size())});
        vdtest::spin(120000);
        return;
    }
    vdtest::TempHome home;
    // Every getrandom call of this thread fails, as on a system without a
    // random source.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program), 0);
    OMAirplayManager* manager = OMAirplayManager::manager();
    const bool started = manager->startAirPlayForSize(QSizeF(1920, 1280), QStringLiteral("Shortage (host)"));
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("start"),
        {QStringLiteral("started=%1").arg(int(started)), QStringLiteral("port=%1").arg(manager->port()),
         QStringLiteral("published=%1").arg(int(manager->roapService().state() != Withdrawn ||
                                                manager->tcpService().state() != Withdrawn)),
         QStringLiteral("listening=%1").arg(vdtest::listeningTcpSockets().size())});
}

// Without random bytes there is no identity: the start answers false, and
// nothing listens or is published.
TEST_F(ReceiverStart, RefusesWithoutRandomBytes)
{
    vdtest::ChildTestRun child(QStringLiteral("ReceiverStartChild.RunsTheOrderedShortage"), kStartOrderVariable,
                               QStringLiteral("no-random"));
    const auto report = child.waitForReport(QStringLiteral("start"), 30000);
    ASSERT_TRUE(report) << child.output();
    EXPECT_EQ(report->value("started"), "0");
    EXPECT_EQ(report->value("port"), "0");
    EXPECT_EQ(report->value("published"), "0");
    EXPECT_EQ(report->value("listening"), "0");
}

// With every port from 5001 to 65535 taken (by child processes, as one
// process may not hold that many sockets) the search ends there: the start
// answers false, and the receiver neither listens nor publishes.
TEST_F(ReceiverStart, RefusesWithoutAFreePort)
{
    constexpr int kPortsPerHolder = 16000;
    std::vector<std::unique_ptr<vdtest::ChildTestRun>> holders;
    int held = 0;
    for (int from = OMAirplayManager::kFirstPort; from <= 65535; from += kPortsPerHolder) {
        const int to = std::min(65535, from + kPortsPerHolder - 1);
        holders.push_back(std::make_unique<vdtest::ChildTestRun>(
            QStringLiteral("ReceiverStartChild.RunsTheOrderedShortage"), kStartOrderVariable,
            QStringLiteral("hold:%1-%2").arg(from).arg(to)));
        const auto report = holders.back()->waitForReport(QStringLiteral("held"), 60000);
        ASSERT_TRUE(report) << holders.back()->output();
        held += report->value("count").toInt();
    }
    ASSERT_EQ(held, 65535 - OMAirplayManager::kFirstPort + 1);
    OMAirplayManager* manager = OMAirplayManager::manager();
    EXPECT_FALSE(manager->startAirPlayForSize(QSizeF(1920, 1280), QStringLiteral("Shortage (host)")));
    EXPECT_FALSE(manager->isStarted());
    EXPECT_EQ(manager->roapService().state(), Withdrawn);
    EXPECT_EQ(manager->tcpService().state(), Withdrawn);
    EXPECT_EQ(vdtest::listeningTcpSockets().size(), held);
}

} // namespace
