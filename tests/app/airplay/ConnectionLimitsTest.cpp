// What a connection may cost the receiver: connections that do not show a
// sender in time are closed, the connections of one host and of all are
// bounded, and room is made by closing the oldest unpaired connection,
// never a paired sender's. None of it reaches the manager's delegate.

#include "ReceiverFixture.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using airplaytest::ReceiverTest;
using airplaytest::SenderRun;

const QByteArray kOptions = "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n";

// A connection from the test's event loop, from one of the loopback
// addresses, that notes when the receiver closes it.
class LoopbackConnection
{
public:
    LoopbackConnection(const QString& from, quint16 port)
    {
        m_socket.bind(QHostAddress(from));
        // Closed or reset, after the connect or during it.
        QObject::connect(&m_socket, &QTcpSocket::stateChanged, [this](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::ConnectedState)
                m_localPort = m_socket.localPort();
            if (state == QAbstractSocket::UnconnectedState && !m_closedAfterMs)
                m_closedAfterMs = m_clock.elapsed();
        });
        m_clock.start();
        m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    }

    bool waitConnected() const
    {
        return vdtest::waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }
    void send(const QByteArray& bytes) { m_socket.write(bytes); }
    // Sends `bytes` every `intervalMs` until the connection closes.
    void keepSending(const QByteArray& bytes, int intervalMs)
    {
        m_repeat.setInterval(intervalMs);
        QObject::connect(&m_repeat, &QTimer::timeout, [this, bytes] { send(bytes); });
        m_repeat.start();
        send(bytes);
    }
    // This end's port, kept once closed.
    quint16 localPort() const { return m_localPort; }
    // How long after the connect the receiver closed it; none while open.
    std::optional<qint64> closedAfterMs() const { return m_closedAfterMs; }
    bool waitClosed(int timeoutMs) const
    {
        return vdtest::waitUntil([this] { return m_closedAfterMs.has_value(); }, timeoutMs);
    }

private:
    QTcpSocket m_socket;
    QTimer m_repeat;
    QElapsedTimer m_clock;
    quint16 m_localPort = 0;
    std::optional<qint64> m_closedAfterMs;
};

class ConnectionLimitsTest : public ReceiverTest
{
protected:
    // Short enough for the table; ordered as the receiver's own.
    static constexpr app::AirDevice::TimeLimits kShort{1.0, 2.5};

    void TearDown() override
    {
        manager()->setTimeLimits({});
        connections.clear();
        ReceiverTest::TearDown();
    }

    LoopbackConnection& connectFrom(const QString& address)
    {
        connections.push_back(std::make_unique<LoopbackConnection>(address, manager()->port()));
        return *connections.back();
    }

    // The session's account of the connection with that sender port.
    std::shared_ptr<airplaytest::ReceiverWatcher::SessionSpy>
    spyFor(const LoopbackConnection& connection) const
    {
        for (const auto& spy : watcher.spies) {
            if (spy->peerPort == connection.localPort())
                return spy;
        }
        return nullptr;
    }

    // Paired senders from 127.0.0.1 that stay about 20 s, asking for the
    // receiver's methods once a second. One pairs after the other: a host's
    // unpaired connections are bounded.
    std::vector<std::unique_ptr<SenderRun>> pairedSenders(int count)
    {
        // Each stays, asking something once a second, far longer than pairing
        // them all one by one takes on a loaded machine; they are killed when
        // the test is done with them.
        QStringList steps{"pair-setup", "pair-verify"};
        for (int i = 0; i < 180; ++i)
            steps << "sleep:1000"
                  << "options";
        std::vector<std::unique_ptr<SenderRun>> senders;
        for (int i = 0; i < count; ++i) {
            senders.push_back(std::make_unique<SenderRun>(manager()->port(), steps));
            EXPECT_TRUE(
                vdtest::waitUntil([&] { return !senders.back()->line("pair-verify").isEmpty(); }, 30000))
                << senders.back()->output();
        }
        return senders;
    }

    std::vector<std::unique_ptr<LoopbackConnection>> connections;
};

} // namespace

// Each row's first connection is closed, for its reason, no sooner than
// its time; the connections after it in the row stay.
TEST_F(ConnectionLimitsTest, ClosesConnectionsThatShowNoSenderInTime)
{
    manager()->setTimeLimits(kShort);
    const struct Row
    {
        const char* name;
        std::function<void(LoopbackConnection&)> behave;
        // Connections from the same host after the first, which send OPTIONS.
        int followers;
        app::AirDevice::ErrorCode reason;
        double notBefore;
    } rows[] = {
        {"idle", [](LoopbackConnection&) {}, 0, app::AirDevice::ReadTimedOut, kShort.firstRequest},
        {"slow", [](LoopbackConnection& c) { c.keepSending("O", 100); }, 0, app::AirDevice::ReadTimedOut,
         kShort.firstRequest},
        {"oversized", [](LoopbackConnection& c) { c.send(QByteArray(70 * 1024, 'a')); }, 0,
         app::AirDevice::MessageTooLarge, 0},
        {"never pairs", [](LoopbackConnection& c) { c.keepSending(kOptions, 300); }, 0,
         app::AirDevice::PairingTimedOut, kShort.pairing},
        {"unpaired over the host's limit", [](LoopbackConnection& c) { c.send(kOptions); },
         app::OMAirplayManager::kMaxUnpairedPerPeer, app::AirDevice::GaveWay, 0},
    };
    int host = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString address = QStringLiteral("127.0.0.%1").arg(host++);
        LoopbackConnection& first = connectFrom(address);
        ASSERT_TRUE(first.waitConnected());
        row.behave(first);
        std::vector<LoopbackConnection*> followers;
        for (int i = 0; i < row.followers; ++i) {
            followers.push_back(&connectFrom(address));
            ASSERT_TRUE(followers.back()->waitConnected());
            followers.back()->send(kOptions);
        }
        ASSERT_TRUE(first.waitClosed(int(row.notBefore * 1000) + 10000));
        EXPECT_GE(*first.closedAfterMs(), qint64(row.notBefore * 1000));
        const auto spy = spyFor(first);
        ASSERT_TRUE(spy && spy->endError);
        EXPECT_EQ(spy->endError->code, row.reason) << spy->endError->message().toStdString();
        for (LoopbackConnection* follower : followers) {
            EXPECT_FALSE(follower->closedAfterMs());
            const auto followerSpy = spyFor(*follower);
            ASSERT_TRUE(followerSpy);
            EXPECT_FALSE(followerSpy->ended);
        }
    }
    EXPECT_TRUE(watcher.connected.isEmpty());
    EXPECT_TRUE(watcher.departed.isEmpty()) << "no connection was a device";
}

// The receiver full, a new connection takes the place of the oldest
// unpaired one, however long a paired sender has been there; full of
// paired senders, it turns new connections away.
TEST_F(ConnectionLimitsTest, MakesRoomOnlyByClosingTheOldestUnpairedConnection)
{
    const auto paired = pairedSenders(1);
    ASSERT_TRUE(holdsConnections(1));
    // One host each, so that no host's own bound is reached.
    for (int i = 0; i < app::OMAirplayManager::kMaxControlConnections - 1; ++i) {
        LoopbackConnection& connection = connectFrom(QStringLiteral("127.0.0.%1").arg(20 + i));
        ASSERT_TRUE(connection.waitConnected());
        connection.keepSending(kOptions, 1000);
    }
    ASSERT_TRUE(holdsConnections(app::OMAirplayManager::kMaxControlConnections));
    const std::shared_ptr<app::AirDevice> pairedConnection = manager()->controlConnections().front();
    EXPECT_TRUE(pairedConnection->isPaired());

    LoopbackConnection& last = connectFrom(QStringLiteral("127.0.0.100"));
    ASSERT_TRUE(last.waitConnected());
    LoopbackConnection& oldestUnpaired = *connections.front();
    ASSERT_TRUE(oldestUnpaired.waitClosed(5000));
    const auto spy = spyFor(oldestUnpaired);
    ASSERT_TRUE(spy && spy->endError);
    EXPECT_EQ(spy->endError->code, app::AirDevice::GaveWay);
    EXPECT_TRUE(holdsConnections(app::OMAirplayManager::kMaxControlConnections));
    EXPECT_TRUE(manager()->controlConnections().contains(pairedConnection));
    ASSERT_TRUE(spyFor(last));
    EXPECT_FALSE(spyFor(last)->ended);
    for (size_t i = 1; i < connections.size(); ++i)
        EXPECT_FALSE(connections[i]->closedAfterMs()) << i;
    EXPECT_TRUE(watcher.departed.isEmpty());
}

TEST_F(ConnectionLimitsTest, TurnsNewConnectionsAwayWhenPairedSendersHoldEveryPlace)
{
    const auto paired = pairedSenders(app::OMAirplayManager::kMaxControlConnections);
    ASSERT_TRUE(holdsConnections(app::OMAirplayManager::kMaxControlConnections));
    const qsizetype accepted = watcher.accepted.size();

    LoopbackConnection& refused = connectFrom(QStringLiteral("127.0.0.7"));
    refused.send(kOptions);
    ASSERT_TRUE(refused.waitClosed(5000));
    EXPECT_EQ(watcher.accepted.size(), accepted) << "no session for it";
    EXPECT_EQ(manager()->controlConnections().size(), app::OMAirplayManager::kMaxControlConnections);
    for (const auto& spy : watcher.spies)
        EXPECT_FALSE(spy->ended);
}
