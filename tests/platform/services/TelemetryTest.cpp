#include "platform/services/Telemetry.h"

#include "platform/foundation/UserDefaults.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>

using platform::Telemetry;
using platform::UserDefaults;

namespace {

const QString kSecret = QStringLiteral("c3e7a905-6b1f-4d28-a0c4-e59b3f7160d2");

QList<QJsonObject> readEvents(const QString& path)
{
    QFile file(path);
    QList<QJsonObject> events;
    if (!file.open(QIODevice::ReadOnly))
        return events;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            events.append(QJsonDocument::fromJson(line).object());
    }
    return events;
}

// Everything the program logs while the object lives.
class LogCapture
{
public:
    LogCapture() { s_text.clear(), m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QString text() { return s_text; }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        s_text += message + '\n';
    }
    static inline QString s_text;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TelemetryTest : public vdtest::TempHomeTest
{
protected:
    QString folder() const { return home.filePath("telemetry"); }
    void configure(const QString& endpoint)
    {
        auto& defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(endpoint, Telemetry::kEndpointKey);
        defaults.setObject(kSecret, Telemetry::kAppSecretKey);
    }
};

TEST_F(TelemetryTest, DefaultFolderIsInsideTheProgramsDataFolder)
{
    EXPECT_EQ(Telemetry::defaultFolder(), home.filePath(".local/share/Vidlark Dedudo/Telemetry"));
}

TEST_F(TelemetryTest, EventsStayInALocalFile)
{
    Telemetry telemetry(folder());
    telemetry.trackEvent("Early"); // not started yet
    EXPECT_FALSE(QFile::exists(telemetry.eventsFilePath()));

    configure({}); // a secret but no endpoint
    telemetry.start(Telemetry::Analytics);
    telemetry.trackEvent("NewUser");
    telemetry.trackEvent("OnEdit", {{"type", "RecScr"}});
    const QList<QJsonObject> events = readEvents(telemetry.eventsFilePath());
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].value("name").toString(), "NewUser");
    EXPECT_TRUE(events[0].value("properties").toObject().isEmpty());
    EXPECT_EQ(events[1].value("properties").toObject().value("type").toString(), "RecScr");
    EXPECT_FALSE(events[1].value("time").toString().isEmpty());
    EXPECT_TRUE(telemetry.endpoint().isEmpty());

    QFile file(telemetry.eventsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(kSecret.toUtf8()));
}

TEST_F(TelemetryTest, EventsGoToAConfiguredEndpointWithTheSecretOnlyInTheHeader)
{
    vdtest::LoopbackHttpServer server;
    configure(server.url("/api/").toString());
    LogCapture log;
    Telemetry telemetry(folder());
    telemetry.start(Telemetry::Analytics | Telemetry::Crashes);
    telemetry.trackEvent("RecScr");
    ASSERT_TRUE(vdtest::waitUntil([&] { return server.requests().size() == 1; }));
    const auto request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/events");
    EXPECT_EQ(request.headers.value("x-app-secret"), kSecret.toUtf8());
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object().value("name").toString(), "RecScr");
    EXPECT_FALSE(request.body.contains(kSecret.toUtf8()));
    EXPECT_FALSE(LogCapture::text().contains(kSecret));
}

TEST_F(TelemetryTest, InsecureEndpointsAreNotUsed)
{
    for (const char* endpoint : {"http://telemetry.example.com/", "ftp://127.0.0.1/", "not an address"}) {
        configure(endpoint);
        Telemetry telemetry(folder());
        telemetry.start(Telemetry::Analytics);
        EXPECT_TRUE(telemetry.endpoint().isEmpty()) << endpoint;
    }
    configure("https://telemetry.example.com/v1");
    Telemetry telemetry(folder());
    telemetry.start(Telemetry::Analytics);
    EXPECT_EQ(telemetry.endpoint(), QUrl("https://telemetry.example.com/v1"));
}

TEST_F(TelemetryTest, CrashReportsWaitForTheUsersConsent)
{
    vdtest::LoopbackHttpServer server;
    configure(server.url("/").toString());
    Telemetry telemetry(folder());
    EXPECT_TRUE(telemetry.reportException("before start").isEmpty());
    telemetry.start(Telemetry::Crashes);
    const QString report = telemetry.reportException("std::bad_alloc in the event loop");
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(telemetry.pendingCrashReports(), QStringList{report});

    EXPECT_FALSE(Telemetry::crashReportConsent());
    telemetry.sendPendingCrashReports();
    vdtest::spin(300); // a request sent anyway would reach the server well within this
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(QFile::exists(report));

    Telemetry::setCrashReportConsent(true);
    telemetry.sendPendingCrashReports();
    telemetry.sendPendingCrashReports(); // already on its way: not sent twice
    ASSERT_TRUE(vdtest::waitUntil([&] { return !QFile::exists(report); }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, "/crashes");
    EXPECT_TRUE(server.requests().first().body.contains("std::bad_alloc in the event loop"));
}

TEST_F(TelemetryTest, FailedDeliveryKeepsTheReport)
{
    vdtest::LoopbackHttpServer server;
    server.setResponse(500, {});
    configure(server.url("/").toString());
    Telemetry::setCrashReportConsent(true);
    Telemetry telemetry(folder());
    telemetry.start(Telemetry::Crashes);
    const QString report = telemetry.reportException("boom");
    telemetry.sendPendingCrashReports();
    ASSERT_TRUE(vdtest::waitUntil([&] { return server.requests().size() == 1; }));
    // Once the failure is dealt with the report is no longer on its way, and
    // is still there to be sent again.
    ASSERT_TRUE(vdtest::waitUntil([&] {
        telemetry.sendPendingCrashReports();
        return server.requests().size() == 2;
    }));
    EXPECT_TRUE(QFile::exists(report));
}

TEST_F(TelemetryTest, AFatalSignalLeavesACrashReport)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString reports = folder() + "/Crash Reports";
    EXPECT_EXIT(
        {
            Telemetry telemetry(folder());
            telemetry.start(Telemetry::Crashes);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const QStringList found = QDir(reports).entryList({"crash-*.txt"}, QDir::Files);
    ASSERT_EQ(found.size(), 1);
    QFile file(reports + "/" + found.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("crash report")) << text.constData();
    EXPECT_TRUE(text.contains("signal: 11")) << text.constData();
    EXPECT_TRUE(text.contains("backtrace:")) << text.constData();
}
