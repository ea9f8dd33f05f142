#include "app/base/SNAnalytics.h"

#include "platform/foundation/UserDefaults.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace app {

using platform::UserDefaults;

namespace {

struct Tracked
{
    QString event;
    QVariantMap properties;
    bool operator==(const Tracked&) const = default;
};

void PrintTo(const Tracked& t, std::ostream* os)
{
    *os << t.event.toStdString() << " " << t.properties.size();
}

} // namespace

class SNAnalyticsTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        SNAnalytics::setTracker([this](const QString& event, const QVariantMap& properties) {
            tracked.push_back({event, properties});
        });
    }
    void TearDown() override { SNAnalytics::setTracker({}); }

    // What the launch does for a user seen for the first time.
    static void firstLaunch()
    {
        SNAnalytics::setEnableRecordAnalytics(true);
        SNAnalytics::setIsNewUser(true);
        launch();
    }

    static void launch() { SNAnalytics::startNewUserEvents(); }

    // A recording that reaches playback and is handed to the home window.
    static void recordAndPlay(SNAnalyticsRecording& recorder)
    {
        recorder.startRecord();
        recorder.startPlay();
        recorder.finishedEvent();
    }

    std::vector<Tracked> tracked;
};

TEST_F(SNAnalyticsTest, EachRecorderIsItsOwnClass)
{
    EXPECT_EQ(SNAnalyticsScreenRecord::defaultAnalytics().key(), "SNAnalyticsScreenRecord");
    EXPECT_EQ(SNAnalyticsAudioRecord::defaultAnalytics().key(), "SNAnalyticsAudioRecord");
    EXPECT_EQ(SNAnalyticsCameraRecord::defaultAnalytics().key(), "SNAnalyticsCameraRecord");
    EXPECT_EQ(SNAnalyticsiOSRecord::defaultAnalytics().key(), "SNAnalyticsiOSRecord");
    EXPECT_EQ(SNAnalyticsEdit::defaultAnalytics().key(), "SNAnalyticsEdit");
    EXPECT_EQ(SNAnalytics::defaultAnalytics().key(), "SNAnalytics");
    EXPECT_EQ(&SNAnalyticsScreenRecord::defaultAnalytics(), &SNAnalyticsScreenRecord::defaultAnalytics());
}

TEST_F(SNAnalyticsTest, FirstLaunchOpensEveryFunnel)
{
    firstLaunch();
    auto& defaults = UserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults.boolForKey("EnableRecordAnalytics"));
    EXPECT_TRUE(defaults.boolForKey("IsNewUser"));
    EXPECT_EQ(defaults.stringForKey("AppVersion"), SNAnalytics::currentVersion());
    for (const char* key : {"SNAnalyticsScreenRecord", "SNAnalyticsCameraRecord", "SNAnalyticsiOSRecord",
                            "SNAnalyticsAudioRecord"})
        EXPECT_EQ(defaults.dictionaryForKey(key), (QVariantMap{{"startEvent", true}})) << key;
    EXPECT_EQ(defaults.dictionaryForKey("SNAnalyticsEdit"),
              (QVariantMap{{"startEvent", true}, {"Start-OnEdit", true}}));
    EXPECT_TRUE(tracked.empty());
}

TEST_F(SNAnalyticsTest, FirstRecordingTracksOnceThenTheEditorOnce)
{
    firstLaunch();
    recordAndPlay(SNAnalyticsScreenRecord::defaultAnalytics());
    EXPECT_EQ(tracked, (std::vector<Tracked>{{"RecScr", {}}}));
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("LatestEvent"), "SNAnalyticsScreenRecord");
    EXPECT_FALSE(SNAnalytics::enableRecordAnalytics());
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("SNAnalyticsScreenRecord").isValid());
    EXPECT_TRUE(SNAnalyticsEdit::didFinishedRecord());
    EXPECT_FALSE(SNAnalyticsEdit::didFinished());

    // The recording funnels closed together: a camera recording sends nothing.
    recordAndPlay(SNAnalyticsCameraRecord::defaultAnalytics());
    EXPECT_EQ(tracked.size(), 1u);

    // The editing funnel stays open and finishes on the first editor visit.
    SNAnalyticsEdit::defaultAnalytics().finishedEvent();
    SNAnalyticsEdit::defaultAnalytics().finishedEvent();
    EXPECT_EQ(tracked, (std::vector<Tracked>{{"RecScr", {}}, {"OnEdit", {{"type", "RecScr"}}}}));
    EXPECT_TRUE(SNAnalyticsEdit::didFinished());
}

TEST_F(SNAnalyticsTest, EditorBeforeAnyRecordingTracksNothing)
{
    firstLaunch();
    SNAnalyticsEdit::defaultAnalytics().finishedEvent();
    EXPECT_TRUE(tracked.empty());
    EXPECT_TRUE(SNAnalyticsEdit::defaultAnalytics().isValid());
    EXPECT_FALSE(SNAnalyticsEdit::didFinishedRecord());

    // The funnel is still open for a later recording.
    recordAndPlay(SNAnalyticsAudioRecord::defaultAnalytics());
    SNAnalyticsEdit::defaultAnalytics().finishedEvent();
    EXPECT_EQ(tracked, (std::vector<Tracked>{{"RecAud", {}}, {"OnEdit", {{"type", "RecAud"}}}}));
}

TEST_F(SNAnalyticsTest, UserNewInAnotherVersionGetsNoEvents)
{
    firstLaunch();
    UserDefaults::standardUserDefaults().setObject("0.9", "AppVersion"); // seen first in an older version
    launch();
    EXPECT_FALSE(SNAnalytics::isNewUserForCurrentVersion());
    EXPECT_TRUE(SNAnalytics::enableRecordAnalytics());
    for (SNAnalyticsRecording* recorder : std::initializer_list<SNAnalyticsRecording*>{
             &SNAnalyticsScreenRecord::defaultAnalytics(), &SNAnalyticsiOSRecord::defaultAnalytics()}) {
        EXPECT_FALSE(recorder->isValid());
        recordAndPlay(*recorder);
    }
    SNAnalyticsEdit::defaultAnalytics().finishedEvent();
    EXPECT_TRUE(tracked.empty());
    EXPECT_TRUE(SNAnalyticsEdit::didFinishedRecord());
    EXPECT_FALSE(SNAnalyticsEdit::didFinished());
}

TEST_F(SNAnalyticsTest, StartPlayMarksTheLatestRecorderEvenWhenNotNew)
{
    SNAnalyticsCameraRecord::defaultAnalytics().startPlay();
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("LatestEvent"), "SNAnalyticsCameraRecord");
    EXPECT_FALSE(SNAnalyticsCameraRecord::defaultAnalytics().info().contains("startPlay"));
}

TEST_F(SNAnalyticsTest, FinishingTheLatestEventByName)
{
    firstLaunch();
    SNAnalyticsiOSRecord::defaultAnalytics().startPlay();
    SNAnalytics::finishedLatestEvent();
    EXPECT_EQ(tracked, (std::vector<Tracked>{{"ReciOS", {}}}));

    firstLaunch();
    SNAnalytics::setLatestEvent("SNAnalyticsEdit"); // not a recording recorder
    SNAnalytics::finishedLatestEvent();
    SNAnalytics::setLatestEvent("NoSuchClass");
    SNAnalytics::finishedLatestEvent();
    EXPECT_EQ(tracked.size(), 1u);
}

TEST_F(SNAnalyticsTest, KeyedValuesGoToTheRecordWhileValid)
{
    SNAnalytics& recorder = SNAnalyticsScreenRecord::defaultAnalytics();
    recorder.setValue(1, "count"); // not valid yet
    EXPECT_FALSE(recorder.valueForKey("count").isValid());

    firstLaunch();
    recorder.setValue(1, "count");
    recorder.setValue(2, QString()); // no key
    EXPECT_EQ(recorder.valueForKey("count"), QVariant(qlonglong(1)));
    recorder.setValue(QVariant(), "count");
    EXPECT_FALSE(recorder.info().contains("count"));

    recorder.cancelEvent();
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey(recorder.key()).isValid());
    // Reading a missing record creates it empty.
    EXPECT_TRUE(recorder.info().isEmpty());
    EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey(recorder.key()), QVariant(QVariantMap()));
}

} // namespace app
