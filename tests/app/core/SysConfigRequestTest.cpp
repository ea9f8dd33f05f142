#include "app/core/SysConfigRequest.h"

#include "platform/foundation/UserDefaults.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <future>

namespace app {

namespace {

// The request blocks its thread; the server answers on this one.
SysConfigRequest::Result fetchOnWorker(const QUrl& url, int timeoutMs = SysConfigRequest::kTimeoutMs)
{
    auto result =
        std::async(std::launch::async, [url, timeoutMs] { return SysConfigRequest::fetch(url, timeoutMs); });
    vdtest::waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                      timeoutMs + 5000);
    return result.get();
}

class SysConfigRequestTest : public vdtest::TempHomeTest
{
};

TEST_F(SysConfigRequestTest, TheAddressCarriesIdentifierAndVersionAsTheyAre)
{
    const QUrl url = SysConfigRequest::requestURL(QUrl("https://config.example.org:8443/"), "B", "2.3.1");
    EXPECT_TRUE(url.toString().endsWith("api/sys_configs?app_code=B&app_version=2.3.1"));
    EXPECT_EQ(url.toString(), "https://config.example.org:8443/api/sys_configs?app_code=B&app_version=2.3.1");
    EXPECT_TRUE(SysConfigRequest::requestURL(QUrl(), "B", "2.3.1").isEmpty());
}

TEST_F(SysConfigRequestTest, OnlyASecureConfiguredBaseIsUsed)
{
    const struct
    {
        QString setting;
        QString expected;
    } cases[] = {
        {"", ""},
        {"https://config.example.org:8443/", "https://config.example.org:8443/"},
        {"https://config.example.org:8443/v1", "https://config.example.org:8443/v1/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"http://config.example.org/", ""},
        {"ftp://config.example.org/", ""},
        {"not an address", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        platform::UserDefaults::standardUserDefaults().setObject(c.setting, SysConfigRequest::kBaseURLKey);
        EXPECT_EQ(SysConfigRequest::baseURL().toString(), c.expected);
    }
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(SysConfigRequest::kBaseURLKey);
    EXPECT_TRUE(SysConfigRequest::currentRequestURL().isEmpty());
}

TEST_F(SysConfigRequestTest, SendsOneGetAndParsesTheAnswer)
{
    vdtest::LoopbackHttpServer server;
    server.setResponse(200, R"({"recommend":"screen"})");
    platform::UserDefaults::standardUserDefaults().setObject(server.url("/cfg/").toString(),
                                                             SysConfigRequest::kBaseURLKey);
    const SysConfigRequest::Result result = fetchOnWorker(SysConfigRequest::currentRequestURL());
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.document.object().value("recommend").toString(), "screen");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).method, "GET");
    EXPECT_EQ(server.requests().at(0).target,
              "/cfg/api/sys_configs?app_code=com.vidlark.dedudo&app_version=1.0.0");
}

TEST_F(SysConfigRequestTest, FailuresAreReportedNotThrown)
{
    const struct
    {
        const char* name;
        int status;
        QByteArray body;
    } cases[] = {
        {"error status", 500, "{}"},
        {"not JSON", 200, "<html>maintenance</html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vdtest::LoopbackHttpServer server;
        server.setResponse(c.status, c.body);
        const SysConfigRequest::Result result = fetchOnWorker(server.url("/api"));
        EXPECT_TRUE(result.error.has_value());
        EXPECT_EQ(server.requests().size(), 1);
    }

    // Nobody listens.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    EXPECT_TRUE(fetchOnWorker(nowhere).error.has_value());
}

TEST_F(SysConfigRequestTest, AServerThatNeverAnswersTimesOut)
{
    vdtest::LoopbackHttpServer silent;
    silent.setSilent(true);
    QElapsedTimer timer;
    timer.start();
    const SysConfigRequest::Result result = fetchOnWorker(silent.url(), 300);
    EXPECT_TRUE(result.error.has_value());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_GE(timer.elapsed(), 250);
}

} // namespace

} // namespace app
