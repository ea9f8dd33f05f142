#include "ReceiverFixture.h"

#include "app/airplay/HexBytes.h"
#include "platform/foundation/NotificationCenter.h"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace {

using airplaytest::ReceiverTest;
using airplaytest::SenderRun;

// A sender asks what the receiver is, pairs and verifies both ways; the
// requests the connection answers itself never reach the session.
TEST_F(ReceiverTest, AnswersControlRequestsAndPairsWithASender)
{
    SenderRun sender(manager()->port(),
                     {"options", "info", "pair-setup", "pair-verify", "request:POST /feedback RTSP/1.0",
                      "request:POST /stats v RTSP/1.0", "request:GET /info HTTP/1.1", "request:TEARDOWN * RTSP/1.0"});
    ASSERT_TRUE(sender.finish()) << sender.output();
    EXPECT_EQ(sender.exitCode(), 0) << sender.output();

    const auto options = sender.line("options");
    EXPECT_EQ(options.value("status"), "200");
    EXPECT_EQ(options.value("headers"), "CSeq,Content-Length,Content-Type,Date,Public,Server");

    const QString advertisedKey = QString::fromLatin1(app::hex_encode_lower(manager()->identityPublicKey()));
    ASSERT_EQ(advertisedKey.size(), 64);
    const auto info = sender.line("info");
    EXPECT_EQ(info.value("headers"), "CSeq,Content-Length,Content-Type,Date,Server");
    EXPECT_EQ(info.value("pk"), advertisedKey);
    EXPECT_EQ(info.value("width"), "1920");
    EXPECT_EQ(info.value("height"), "1280");
    EXPECT_EQ(info.value("features"), "130367356919");
    EXPECT_EQ(info.value("deviceID"), "00:00:00:00:00:00") << "no Ethernet in the test's namespace";
    EXPECT_EQ(sender.line("pair-setup").value("pk"), advertisedKey);
    EXPECT_EQ(sender.line("pair-setup").value("length"), "32");

    const auto verify = sender.line("pair-verify");
    EXPECT_EQ(verify.value("status"), "200");
    EXPECT_EQ(verify.value("length"), "96");
    EXPECT_EQ(verify.value("receiver-signature"), "valid");
    EXPECT_EQ(verify.value("stage2-status"), "200");
    EXPECT_EQ(verify.value("stage2-headers"), "CSeq,Content-Length,Content-Type,Date,Server");

    EXPECT_EQ(sender.line("request", 0).value("headers"), "CSeq,Content-Length,Content-Type,Date,Server");
    EXPECT_EQ(sender.line("request", 1).value("headers"), "CSeq,Content-Length,Date,Server");
    EXPECT_EQ(sender.line("request", 2).value("headers"), "CSeq,Content-Length,Date,Server");
    EXPECT_EQ(sender.line("request", 3).value("status"), "200");

    ASSERT_EQ(watcher.spies.size(), 1u);
    EXPECT_EQ(watcher.spies.front()->requestLines,
              (QStringList{"GET /info HTTP/1.1", "TEARDOWN * RTSP/1.0"}));
}

// A sender that fails pair-verify, or sends what no sender may, gets
// "Connection: close" where there is a reply, and the receiver closes.
TEST_F(ReceiverTest, ClosesOnSendersItCannotTrust)
{
    const struct
    {
        const char* step;
        const char* connectionField;
    } cases[] = {
        {"pair-verify:restarted", "stage2-connection"},
        {"pair-verify:bad", "stage2-connection"},
        {"pair-verify:short", "connection"},
        {"oversized-head", nullptr},
        {"oversized-body", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        SenderRun sender(manager()->port(), {"pair-setup", c.step, "wait-close:4000"});
        ASSERT_TRUE(sender.finish()) << sender.output();
        if (c.connectionField) {
            EXPECT_EQ(sender.line("pair-verify").value(c.connectionField), "close") << sender.output();
        }
        EXPECT_EQ(sender.line("wait-close").value("closed"), "yes") << sender.output();
        EXPECT_TRUE(holdsConnections(0));
        ASSERT_FALSE(watcher.spies.empty());
        EXPECT_TRUE(watcher.spies.back()->ended);
    }
    // None of them became a device, so the delegate heard nothing.
    EXPECT_TRUE(watcher.departed.isEmpty());
}

// A play request goes on to the session; one naming a location of five
// characters or more is announced first.
TEST_F(ReceiverTest, AnnouncesPlayRequestsThatNameALocation)
{
    QStringList announced;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        app::AirDevice::kUserNotiPlay, nullptr,
        [&](const platform::Notification& notification) { announced << notification.userInfo.value("url").toString(); });
    SenderRun sender(manager()->port(), {"play:abcd", "play:abcde"});
    ASSERT_TRUE(sender.finish()) << sender.output();
    EXPECT_EQ(sender.line("play", 1).value("status"), "200");
    EXPECT_EQ(announced, QStringList{"abcde"});
    ASSERT_EQ(watcher.spies.size(), 1u);
    EXPECT_EQ(watcher.spies.front()->requestLines, (QStringList{"POST /play RTSP/1.0", "POST /play RTSP/1.0"}));
}

TEST_F(ReceiverTest, LetsASilentSenderGo)
{
    SenderRun sender(manager()->port(), {"options", "wait-close:9000"});
    ASSERT_TRUE(holdsConnections(1));
    ASSERT_TRUE(sender.finish()) << sender.output();
    const auto closed = sender.line("wait-close");
    EXPECT_EQ(closed.value("closed"), "yes") << sender.output();
    // Counted from the reply's arrival; the receiver's clock ran from its sending.
    EXPECT_GE(closed.value("after").toInt(), int(app::AirDevice::kReadTimeout * 1000) - 1000);
    EXPECT_TRUE(holdsConnections(0));
    ASSERT_EQ(watcher.spies.size(), 1u);
    ASSERT_TRUE(watcher.spies.front()->endError);
    EXPECT_EQ(watcher.spies.front()->endError->code, app::AirDevice::ReadTimedOut);
}

TEST_F(ReceiverTest, HoldsConnectionsInTheOrderTheyCame)
{
    // Each stays a while, never silent long enough to be let go.
    const QStringList steps{"options", "sleep:3000", "options", "sleep:3000", "options", "sleep:3000", "options"};
    SenderRun first(manager()->port(), steps);
    ASSERT_TRUE(holdsConnections(1));
    SenderRun second(manager()->port(), steps);
    ASSERT_TRUE(holdsConnections(2));
    ASSERT_TRUE(vdtest::waitUntil([&] { return first.localPort() && second.localPort(); }));
    const auto& clients = manager()->controlConnections();
    EXPECT_EQ(clients.at(0)->socket()->peerPort(), first.localPort());
    EXPECT_EQ(clients.at(1)->socket()->peerPort(), second.localPort());
    EXPECT_NE(clients.at(0)->deviceControl(), clients.at(1)->deviceControl());
    EXPECT_EQ(clients.at(0)->deviceControl()->device(), clients.at(0));
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    EXPECT_EQ(first.line("options", 3).value("status"), "200");
    EXPECT_EQ(second.line("options", 3).value("status"), "200");
    EXPECT_TRUE(holdsConnections(0));
}

TEST_F(ReceiverTest, AcceptsSendersWithoutADelegate)
{
    manager()->setDelegate(nullptr);
    SenderRun sender(manager()->port(), {"options", "sleep:500"});
    ASSERT_TRUE(holdsConnections(1));
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.line("options").value("status"), "200");
    EXPECT_TRUE(holdsConnections(0));
    EXPECT_TRUE(watcher.accepted.isEmpty());
}

// Switched off, the receiver lets every sender go and reports each.
TEST_F(ReceiverTest, StoppingEndsEverySender)
{
    SenderRun sender(manager()->port(), {"options", "wait-close:8000"});
    ASSERT_TRUE(holdsConnections(1));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !sender.line("options").isEmpty(); }));
    QElapsedTimer stopped;
    stopped.start();
    manager()->stopAirServer();
    EXPECT_TRUE(manager()->controlConnections().isEmpty());
    EXPECT_EQ(manager()->port(), 0);
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.line("wait-close").value("closed"), "yes");
    EXPECT_LT(stopped.elapsed(), 3000);
    ASSERT_EQ(watcher.spies.size(), 1u);
    ASSERT_TRUE(watcher.spies.front()->endError);
    EXPECT_EQ(watcher.spies.front()->endError->code, app::AirDevice::ReceiverStopped);
}

} // namespace
