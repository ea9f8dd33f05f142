#include "platform/ui/SingleInstanceChannel.h"

#include "support/QtApp.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace {

using platform::ServiceRequest;
using platform::SingleInstanceChannel;

class SingleInstanceChannelTest : public ::testing::Test
{
protected:
    QString socketPath() const { return dir.filePath("instance"); }

    // The later start runs on a thread of its own, the way a second process
    // would, while the listener's event loop runs here.
    bool sendFromLaterStart(const ServiceRequest& request)
    {
        auto sent = std::async(std::launch::async, [path = socketPath(), request] {
            return SingleInstanceChannel(path).sendToRunningInstance(request, 2000);
        });
        vdtest::waitUntil(
            [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return sent.get();
    }

    QTemporaryDir dir;
};

TEST_F(SingleInstanceChannelTest, LaterStartsHandTheirRequestsToTheRunningInstance)
{
    SingleInstanceChannel running(socketPath());
    ASSERT_EQ(running.listen(), SingleInstanceChannel::ListenResult::Listening);
    // Only its owner may reach the socket.
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFileInfo(socketPath()).permissions() & others);
    QList<ServiceRequest> received;
    QObject::connect(&running, &SingleInstanceChannel::requestReceived,
                     [&](const ServiceRequest& request) { received << request; });

    const ServiceRequest edit{"edit", "file:///videos/Demo.mov"};
    EXPECT_TRUE(sendFromLaterStart(edit));
    EXPECT_TRUE(sendFromLaterStart(ServiceRequest{}));
    vdtest::waitUntil([&] { return received.size() == 2; });
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0), edit);
    EXPECT_TRUE(received.at(1).isReopen());

    // A second start that tries to listen learns that an instance runs.
    EXPECT_EQ(SingleInstanceChannel(socketPath()).listen(),
              SingleInstanceChannel::ListenResult::AnotherInstance);
}

TEST_F(SingleInstanceChannelTest, NothingAnswersWithoutARunningInstance)
{
    EXPECT_FALSE(SingleInstanceChannel(socketPath()).sendToRunningInstance(ServiceRequest{}, 500));
}

TEST_F(SingleInstanceChannelTest, ASocketLeftByACrashIsReplaced)
{
    QFile leftover(socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstanceChannel running(socketPath());
    ASSERT_EQ(running.listen(), SingleInstanceChannel::ListenResult::Listening);
    EXPECT_TRUE(sendFromLaterStart(ServiceRequest{"convert", "file:///videos/a.avi"}));
}

TEST_F(SingleInstanceChannelTest, RequestsThatAreNotUnderstoodAreDropped)
{
    SingleInstanceChannel running(socketPath());
    ASSERT_EQ(running.listen(), SingleInstanceChannel::ListenResult::Listening);
    int received = 0;
    QObject::connect(&running, &SingleInstanceChannel::requestReceived, [&] { ++received; });

    for (const QByteArray& line : {QByteArray("rm -rf /\n"),
                                   QByteArray(R"({"userData":"delete","url":"x"})"
                                              "\n"),
                                   QByteArray(70 * 1024, 'a') + '\n'}) {
        // The running instance hangs up on the line in the same step in which
        // it would have reported it, so once the hang-up is seen here no
        // report can follow.
        auto answer = std::async(std::launch::async, [path = socketPath(), line] {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (!socket.waitForConnected(2000))
                return QByteArray("no connection");
            socket.write(line);
            socket.waitForBytesWritten(2000);
            if (socket.state() != QLocalSocket::UnconnectedState && !socket.waitForDisconnected(5000))
                return QByteArray("no hang-up");
            return socket.readAll();
        });
        vdtest::waitUntil(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
        EXPECT_EQ(answer.get(), QByteArray());
    }
    EXPECT_EQ(received, 0);
}

} // namespace
