#include "support/NetworkNamespace.h"

#include <QHostAddress>
#include <QNetworkInterface>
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

} // namespace
