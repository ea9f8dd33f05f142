#pragma once

#include "app/airplay/AirDevice.h"
#include "app/airplay/AirDeviceDelegate.h"
#include "app/airplay/DeviceControl.h"
#include "app/airplay/OMAirplayManager.h"
#include "app/airplay/OMAirplayManagerDelegate.h"

#include "support/NetworkNamespace.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace airplaytest {

// One line of the stand-in sender's output: "<step> name=value ...".
struct SenderLine
{
    QString step;
    QMap<QString, QString> fields;
};

// The stand-in sender program against the receiver on 127.0.0.1, run while
// the test's event loop keeps the receiver going.
class SenderRun
{
public:
    SenderRun(quint16 port, const QStringList& steps)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(VD_AIRPLAY_TEST_SENDER),
                        QStringList{QStringLiteral("--port"), QString::number(port)} + steps);
    }
    ~SenderRun()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Waits for the sender to end; false when it has not within the time.
    bool finish(int timeoutMs = 20000)
    {
        return vdtest::waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    int exitCode() const { return m_process.exitCode(); }

    // The lines so far, the "connected" line first.
    QList<SenderLine> lines()
    {
        m_output += QString::fromLocal8Bit(m_process.readAll());
        QList<SenderLine> parsed;
        for (const QString& line : m_output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            SenderLine entry{words.value(0), {}};
            for (const QString& word : words.mid(1)) {
                const qsizetype equals = word.indexOf(QLatin1Char('='));
                entry.fields.insert(word.left(equals), equals < 0 ? QString() : word.mid(equals + 1));
            }
            parsed << entry;
        }
        return parsed;
    }
    // The fields of the n-th line of `step`; empty when there is none.
    QMap<QString, QString> line(const QString& step, int n = 0)
    {
        for (const SenderLine& entry : lines()) {
            if (entry.step == step && n-- == 0)
                return entry.fields;
        }
        return {};
    }
    // The port of the sender's end of the connection.
    quint16 localPort() { return line(QStringLiteral("connected")).value(QStringLiteral("port")).toUShort(); }
    std::string output()
    {
        lines();
        return m_output.toStdString();
    }

private:
    QProcess m_process;
    QString m_output;
};

// What the receiver told its delegate, and what each connection told its
// session: the request lines it handed on (the real sessions still answer
// them) and why it ended.
class ReceiverWatcher : public app::OMAirplayManagerDelegate
{
public:
    struct SessionSpy : app::AirDeviceDelegate
    {
        std::weak_ptr<app::DeviceControl> session;
        // The sender's end of the connection.
        quint16 peerPort = 0;
        QStringList requestLines;
        bool ended = false;
        std::optional<platform::Error> endError;

        void deviceDidReceivedData(app::AirDevice* device, const QByteArray& message, qint64 tag) override;
        void deviceDidDisconnectWithError(app::AirDevice* device,
                                          const std::optional<platform::Error>& error) override;
    };

    void managerWillConnectToClient(app::OMAirplayManager*, app::AirDevice* device,
                                    app::DeviceControl* control) override;
    void managerDidConnectToClient(app::OMAirplayManager*, app::AirDevice* device,
                                   app::DeviceControl* control) override;
    void managerDidDisconnectToClient(app::OMAirplayManager*, app::AirDevice* device,
                                      const std::optional<platform::Error>& error) override;

    std::vector<std::shared_ptr<SessionSpy>> spies;
    // Called for each new session before it reads its first request.
    std::function<void(app::DeviceControl*)> sessionMade;
    QList<app::AirDevice*> accepted;
    // The senders that became devices.
    QList<app::AirDevice*> connected;
    // The devices that left.
    QList<app::AirDevice*> departed;
    QList<std::optional<platform::Error>> departureErrors;
};

// The shared receiver, started in the test's own network namespace and
// home, and stopped after each test.
class ReceiverTest : public vdtest::NetworkTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs before the receiver starts; may skip the test.
    virtual void prepare() {}

    app::OMAirplayManager* manager() const { return app::OMAirplayManager::manager(); }
    // Waits for the receiver to hold `count` control connections.
    bool holdsConnections(qsizetype count, int timeoutMs = 10000) const
    {
        return vdtest::waitUntil([&] { return manager()->controlConnections().size() == count; }, timeoutMs);
    }

    std::unique_ptr<vdtest::TempHome> home;
    ReceiverWatcher watcher;
};

} // namespace airplaytest
