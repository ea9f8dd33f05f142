#include "support/ListeningSockets.h"
#include "support/NetworkNamespace.h"
#include "support/QtApp.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

using OwnNetworkNamespace = vdtest::NetworkTest;

// The namespace the test program entered holds loopback and nothing else,
// and loopback carries a connection.
TEST_F(OwnNetworkNamespace, HoldsOnlyLoopbackAndLoopbackWorks)
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    ASSERT_EQ(interfaces.size(), 1);
    EXPECT_EQ(interfaces.front().type(), QNetworkInterface::Loopback);
    EXPECT_TRUE(interfaces.front().flags().testFlag(QNetworkInterface::IsUp));

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    EXPECT_TRUE(client.waitForConnected(5000)) << client.errorString().toStdString();
    EXPECT_TRUE(server.waitForNewConnection(5000));
}

// A thread started during a test stays in the namespace; one that leaves it
// is named.
TEST_F(OwnNetworkNamespace, ThreadsShareItAndOneOutsideIsNamed)
{
    QThread worker;
    worker.setObjectName(QStringLiteral("vd-net-worker"));
    worker.start();
    EXPECT_TRUE(vdtest::threadsOutsideOwnNetworkNamespace().isEmpty());

    std::promise<bool> moved;
    std::atomic<bool> release = false;
    std::thread leaver([&] {
        moved.set_value(::unshare(CLONE_NEWNET) == 0);
        while (!release)
            QThread::msleep(1);
    });
    const bool didMove = moved.get_future().get();
    const QStringList outside = vdtest::threadsOutsideOwnNetworkNamespace();
    release = true;
    leaver.join();
    worker.quit();
    worker.wait();
    ASSERT_TRUE(didMove);
    EXPECT_EQ(outside.size(), 1) << outside.join(QStringLiteral(", ")).toStdString();
}

// A program the test starts is in the namespace with all its threads; one
// started in a namespace of its own is not.
TEST_F(OwnNetworkNamespace, ChildProgramsAreCheckedToo)
{
    const struct
    {
        QStringList command;
        bool inside;
    } cases[] = {
        {{QStringLiteral("sleep"), QStringLiteral("30")}, true},
        {{QStringLiteral("unshare"), QStringLiteral("--net"), QStringLiteral("sleep"), QStringLiteral("30")}, false},
    };
    for (const auto& child : cases) {
        SCOPED_TRACE(child.command.join(QLatin1Char(' ')).toStdString());
        QProcess process;
        process.start(child.command.front(), child.command.mid(1));
        ASSERT_TRUE(process.waitForStarted());
        // unshare moves itself a moment after it starts, then becomes the program.
        const auto isOutside = [&] { return !vdtest::threadsOutsideOwnNetworkNamespace(process.processId()).isEmpty(); };
        if (child.inside)
            EXPECT_FALSE(isOutside());
        else
            EXPECT_TRUE(vdtest::waitUntil(isOutside));
        process.kill();
        process.waitForFinished();
    }
}

// The namespace's listening sockets are exactly the test's: each address
// family and port as the kernel lists it, and none once closed.
TEST_F(OwnNetworkNamespace, ListsExactlyTheListeningSockets)
{
    EXPECT_EQ(vdtest::listeningTcpSockets(), QList<vdtest::ListeningSocket>{});
    QTcpServer anyIPv4;
    QTcpServer loopbackIPv6;
    QTcpServer loopbackIPv4;
    ASSERT_TRUE(anyIPv4.listen(QHostAddress::AnyIPv4, 5001));
    ASSERT_TRUE(loopbackIPv6.listen(QHostAddress::LocalHostIPv6, 5002));
    ASSERT_TRUE(loopbackIPv4.listen(QHostAddress::LocalHost, 5003));
    QTcpSocket connected;
    connected.connectToHost(QHostAddress::LocalHost, 5003);
    ASSERT_TRUE(connected.waitForConnected(5000));

    const QList<vdtest::ListeningSocket> expected = {{QHostAddress(QStringLiteral("0.0.0.0")), 5001},
                                                     {QHostAddress(QStringLiteral("::1")), 5002},
                                                     {QHostAddress(QStringLiteral("127.0.0.1")), 5003}};
    EXPECT_EQ(vdtest::listeningTcpSockets(), expected);
    EXPECT_EQ(expected[1].text(), QStringLiteral("[::1]:5002"));

    anyIPv4.close();
    loopbackIPv6.close();
    loopbackIPv4.close();
    EXPECT_EQ(vdtest::listeningTcpSockets(), QList<vdtest::ListeningSocket>{});
}

} // namespace
