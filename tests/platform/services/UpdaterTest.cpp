#include "platform/services/Updater.h"

#include "platform/foundation/UserDefaults.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

using platform::Updater;
using platform::UserDefaults;

class UpdaterTest : public vdtest::TempHomeTest
{
protected:
    static void setFeed(const QString& feed)
    {
        UserDefaults::standardUserDefaults().setObject(feed, Updater::kFeedURLKey);
    }

    static std::optional<Updater::Result> check(Updater& updater)
    {
        std::optional<Updater::Result> result;
        updater.checkForUpdates([&](const Updater::Result& r) { result = r; });
        EXPECT_FALSE(result) << "answered before returning";
        vdtest::waitUntil([&] { return result.has_value(); });
        return result;
    }
};

TEST_F(UpdaterTest, WithoutAFeedThereIsNoUpdate)
{
    Updater updater("1.0.0");
    for (const char* feed : {"", "http://updates.example.com/feed.json", "file:///etc/passwd"}) {
        setFeed(feed);
        EXPECT_TRUE(Updater::feedURL().isEmpty()) << feed;
        const auto result = check(updater);
        ASSERT_TRUE(result) << feed;
        EXPECT_FALSE(result->updateAvailable);
        EXPECT_FALSE(result->error);
        EXPECT_TRUE(result->version.isEmpty());
    }
}

TEST_F(UpdaterTest, NewerVersionInTheFeed)
{
    vdtest::LoopbackHttpServer server;
    server.setResponse(200, R"json({"version": "1.2.0", "download_link": "https://example.com/dl",
                                   "detail_page": "javascript:alert(1)", "notes": "Faster export"})json");
    setFeed(server.url("/feed.json").toString());
    Updater updater("1.0.0");
    updater.setSendsSystemProfile(true);
    const auto result = check(updater);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->error);
    EXPECT_TRUE(result->updateAvailable);
    EXPECT_EQ(result->version, "1.2.0");
    EXPECT_EQ(result->downloadLink, QUrl("https://example.com/dl"));
    EXPECT_TRUE(result->detailPage.isEmpty()); // only web addresses are offered
    EXPECT_EQ(result->notes, "Faster export");

    ASSERT_EQ(server.requests().size(), 1);
    const QUrl asked("http://h" + server.requests().first().target);
    EXPECT_EQ(asked.path(), "/feed.json");
    EXPECT_EQ(QUrlQuery(asked).queryItemValue("appVersion"), "1.0.0");
    EXPECT_FALSE(QUrlQuery(asked).queryItemValue("osVersion").isEmpty());
}

TEST_F(UpdaterTest, SameOrOlderVersionIsNoUpdate)
{
    vdtest::LoopbackHttpServer server;
    setFeed(server.url("/feed").toString());
    Updater updater("1.10.0");
    for (const char* version : {"1.10.0", "1.9.9", "1.10"}) {
        server.setResponse(200, QByteArray(R"({"version": ")") + version + "\"}");
        const auto result = check(updater);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->updateAvailable) << version;
        EXPECT_FALSE(result->error);
    }
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_FALSE(server.requests().first().target.contains("appVersion")); // no profile unless asked
}

TEST_F(UpdaterTest, UnreadableFeedsAreErrors)
{
    vdtest::LoopbackHttpServer server;
    setFeed(server.url("/feed").toString());
    Updater updater("1.0.0");
    const std::pair<int, QByteArray> answers[] = {
        {200, "not json"},
        {200, "[1, 2]"},
        {200, R"({"version": "soon"})"},
        {404, R"({"version": "9.0"})"},
    };
    for (const auto& [status, body] : answers) {
        server.setResponse(status, body);
        const auto result = check(updater);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->updateAvailable) << body.constData();
        ASSERT_TRUE(result->error) << body.constData();
        EXPECT_EQ(result->error->domain, Updater::kErrorDomain);
    }
}

TEST_F(UpdaterTest, AutomaticChecksReportUpdates)
{
    vdtest::LoopbackHttpServer server;
    server.setResponse(200, R"({"version": "2.0.0"})");
    setFeed(server.url("/feed").toString());
    Updater updater("1.0.0");
    std::vector<QString> found;
    updater.setUpdateFoundHandler([&](const Updater::Result& result) { found.push_back(result.version); });
    updater.setAutomaticallyChecksForUpdates(true);
    updater.setAutomaticallyChecksForUpdates(true); // already on: no second check
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    ASSERT_TRUE(vdtest::waitUntil([&] { return !found.empty(); }));
    vdtest::spin(200); // nothing marks a second check that does not come
    EXPECT_EQ(found, std::vector<QString>{"2.0.0"});
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
}
