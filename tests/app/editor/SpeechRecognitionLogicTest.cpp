#include "app/editor/speech/AppSpecificMachineId.h"
#include "app/editor/speech/CloudSpeechRecognition.h"
#include "app/editor/speech/LongAudioTranscription.h"
#include "app/editor/speech/RAASR.h"
#include "app/editor/speech/SpeechTokenCache.h"

#include "engine/model/QVSubtitles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace app {

namespace {

using engine::QVSubtitles;

struct Line
{
    double begin;
    double end;
    QString text;
};

void expectLines(const QList<QVariantMap>& records, const std::vector<Line>& expected)
{
    ASSERT_EQ(records.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_NEAR(QVSubtitles::beginTime(records[qsizetype(i)]), expected[i].begin, 1e-9);
        EXPECT_NEAR(QVSubtitles::endTime(records[qsizetype(i)]), expected[i].end, 1e-9);
        EXPECT_EQ(QVSubtitles::string(records[qsizetype(i)]).toString(), expected[i].text);
    }
}

QVariantList json(const char* text)
{
    return QJsonDocument::fromJson(text).toVariant().toList();
}

TEST(SpeechRecognitionLogicTest, SignsWithTheKeyOverTheDigestOfIdAndWholeSeconds)
{
    // Worked out independently: Base64(HMAC-SHA1(key, MD5("5b3c8a1f1700000000"))).
    const QString key = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(RAASR::signaStringWithAppID("5b3c8a1f", 1700000000.4, key), "OUw8sRSWMHEpHj+0zE/b/1y1FrQ=");
    // The time counts in whole seconds.
    EXPECT_EQ(RAASR::signaStringWithAppID("5b3c8a1f", 1699999999.6, key), "OUw8sRSWMHEpHj+0zE/b/1y1FrQ=");
    EXPECT_NE(RAASR::signaStringWithAppID("5b3c8a1f", 1700000001, key), "OUw8sRSWMHEpHj+0zE/b/1y1FrQ=");
    EXPECT_NE(RAASR::signaStringWithAppID("5b3c8a1f", 1700000000, "fedcba9876543210fedcba9876543210"),
              "OUw8sRSWMHEpHj+0zE/b/1y1FrQ=");
}

TEST(SpeechRecognitionLogicTest, SlicesAreCountedAndNamedInBase26)
{
    const struct
    {
        quint64 index;
        const char* id;
    } ids[] = {
        {0, "aaaaaaaaaa"},
        {1, "aaaaaaaaab"},
        {25, "aaaaaaaaaz"},
        {26, "aaaaaaaaba"},
        {676, "aaaaaaabaa"},
        {141167095653375ull, "zzzzzzzzzz"},
        {141167095653376ull, "aaaaaaaaaa"}, // past the last id it wraps round
    };
    for (const auto& c : ids)
        EXPECT_EQ(RAASR::sliceIdForIndex(c.index), c.id) << c.index;

    const struct
    {
        qint64 bytes;
        qint64 slices;
    } counts[] = {{0, 0}, {1, 1}, {1048576, 1}, {1048577, 2}, {3 * 1048576, 3}};
    for (const auto& c : counts)
        EXPECT_EQ(LongAudioTranscription::sliceCount(c.bytes), c.slices) << c.bytes;
}

TEST(SpeechRecognitionLogicTest, TheMainLanguageLeadsAndTheOthersFollow)
{
    ASSERT_EQ(CloudSpeechRecognition::languageCodes().size(), 66);
    const struct
    {
        QString code;
        QString main;
        qsizetype alternatives;
    } cases[] = {
        {"de-DE", "de-DE", 65},
        {"de", "en-US", 66},
        {"zh", "zh", 65},
        {"en-US", "en-US", 66},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const QJsonObject config =
            CloudSpeechRecognition::requestBody(c.code, {}, "a.wav")["config"].toObject();
        EXPECT_EQ(config["languageCode"].toString(), c.main);
        const QJsonArray alternatives = config["alternativeLanguageCodes"].toArray();
        EXPECT_EQ(alternatives.size(), c.alternatives);
        EXPECT_FALSE(alternatives.contains(c.main));
        EXPECT_EQ(alternatives.first().toString(), "af-ZA");
    }
}

TEST(SpeechRecognitionLogicTest, LongAudioSentencesBecomeTimedLines)
{
    const QList<QVariantMap> lines = RAASR::lyricInfoForRecognizeInfo(json(R"([
        {"bg":"1500","ed":"3250","onebest":"First words","speaker":"2"},
        {"bg":4000,"ed":5125,"onebest":"Second","speaker":1},
        {"bg":"6000","ed":"7000","speaker":"1"},
        {"bg":"8000","ed":"9000","onebest":"Nobody"}
    ])"));
    expectLines(lines, {{1.5, 3.25, "First words"}, {4.0, 5.125, "Second"}});
    EXPECT_EQ(QVSubtitles::speaker(lines[0]), 2u);
    EXPECT_EQ(QVSubtitles::speaker(lines[1]), 1u);
}

TEST(SpeechRecognitionLogicTest, CloudWordsGatherIntoLinesAtLongWords)
{
    const struct
    {
        const char* name;
        const char* results;
        std::vector<Line> lines;
    } cases[] = {
        {"English",
         R"([{"languageCode":"en-us","alternatives":[{"words":[
            {"startTime":"0s","endTime":"1.200s","word":"a"},{"startTime":"1.200s","endTime":"1.400s","word":"b"},
            {"startTime":"1.400s","endTime":"2.300s","word":"c"},{"startTime":"2.300s","endTime":"2.500s","word":"d"}
         ]}]}])",
         {{0.2, 1.4, "a b"}, {1.4, 2.5, "c d"}}},
        {"Chinese joins without spaces and counts 0.4 s as long",
         R"([{"languageCode":"cmn-hans-cn","alternatives":[{"words":[
            {"startTime":"0s","endTime":"0.4s","word":"你"},{"startTime":"0.4s","endTime":"0.7s","word":"好"},
            {"startTime":"3s","endTime":"3.45s","word":"世"},{"startTime":"3.45s","endTime":"3.5s","word":"界"}
         ]}]}])",
         {{0.0, 0.7, "你好"}, {3.0, 3.5, "世界"}}},
        {"0.45 s is short in English",
         R"([{"languageCode":"en-us","alternatives":[{"words":[
            {"startTime":"0s","endTime":"0.45s","word":"quick"},{"startTime":"0.5s","endTime":"0.9s","word":"words"}
         ]}]}])",
         {}},
        {"short words before the first long one are dropped",
         R"([{"languageCode":"en-us","alternatives":[{"words":[
            {"startTime":"0s","endTime":"0.1s","word":"lost"},{"startTime":"1s","endTime":"1.6s","word":"kept"}
         ]}]}])",
         {{1.0, 1.6, "kept"}}},
        {"results are read in turn; one without words adds nothing",
         R"([
            {"languageCode":"en-us","alternatives":[{"transcript":"nothing timed"}]},
            {"languageCode":"ja-jp","alternatives":[{"words":[{"startTime":"5s","endTime":"7.5s","word":"長"}]}]}])",
         {{6.5, 7.5, "長"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QVariantMap> lines = RAASR::g_lyricInfoForRecognizeInfo(json(c.results));
        expectLines(lines, c.lines);
        for (const QVariantMap& line : lines)
            EXPECT_EQ(QVSubtitles::speaker(line), 1u);
    }
}

TEST(SpeechRecognitionLogicTest, SecondServiceSentencesAreCutAtPunctuation)
{
    const struct
    {
        QStringList sentences;
        QStringList pieces;
    } cases[] = {
        {{"你好，世界。"}, {"你好", "世界", ""}},
        {{"Hi, you. Why? Go! Note: end"}, {"Hi", " you", " Why", " Go", " Note", " end"}},
        // Where a text has the full-width mark, its ASCII twin stays.
        {{"3,5，四"}, {"3,5", "四"}},
        {{"一", "二？三"}, {"一", "二", "三"}},
        {{""}, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentences.join('|').toStdString());
        const QList<QVariantMap> lines = RAASR::bd_lyricInfoForRecognizeInfo(QVariant(c.sentences).toList());
        QStringList pieces;
        for (const QVariantMap& line : lines) {
            pieces << QVSubtitles::string(line).toString();
            EXPECT_EQ(line.value(QVSubtitles::kBeginTimeKey), QVariant(0));
            EXPECT_EQ(line.value(QVSubtitles::kEndTimeKey), QVariant(0));
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(SpeechRecognitionLogicTest, TheMachineIsIdentifiedAsSystemdDerivesItForThisProgram)
{
    // systemd-id128 machine-id --app-specific=4440cb96364a48b9829c04ed4a485bed
    // on a machine whose id is 3d1219c7c4c5404aaa1f6d2a48adfda4.
    const QByteArray appId = QByteArray::fromHex("4440cb96364a48b9829c04ed4a485bed");
    EXPECT_EQ(AppSpecificMachineId::derive("3d1219c7c4c5404aaa1f6d2a48adfda4\n", appId),
              "5990a8bb5223463fb37e386460a6bb2b");
    EXPECT_EQ(AppSpecificMachineId::derive("0123456789abcdef0123456789abcdef", appId),
              "d876c79ef53c49c8baf791747aba72f2");
    for (const QByteArray& malformed : {QByteArray(), QByteArray("3d1219c7"), QByteArray(32, 'x')})
        EXPECT_TRUE(AppSpecificMachineId::derive(malformed, appId).isEmpty()) << malformed.constData();

    const QString here = AppSpecificMachineId::forThisMachine();
    const QByteArray raw = QSysInfo::machineUniqueId();
    if (raw.isEmpty())
        GTEST_SKIP() << "this computer has no machine id";
    EXPECT_EQ(here.size(), 32);
    EXPECT_NE(here.toLatin1(), raw.trimmed().toLower());
}

TEST(SpeechRecognitionLogicTest, ATokenIsReusedUntilTwoHoursBeforeItRunsOut)
{
    SpeechTokenCache cache;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const QVariantMap cached =
        cache.replace("account", {{"access_token", "t1"}, {"expires_in", "10000"}}, true, now);
    EXPECT_EQ(cached.value("expires_date").toDateTime(), now.addSecs(10000));

    EXPECT_TRUE(cache.validToken("account", now).has_value());
    EXPECT_TRUE(cache.validToken("account", now.addSecs(10000 - 7201)).has_value());
    EXPECT_FALSE(cache.validToken("account", now.addSecs(10000 - 7200)).has_value());
    EXPECT_FALSE(cache.validToken("another account", now).has_value());

    // A failed fetch replaces the token and leaves nothing to reuse.
    const QVariantMap failed =
        cache.replace("account", {{"access_token", "t2"}, {"expires_in", 99999}}, false, now);
    EXPECT_FALSE(failed.contains("expires_date"));
    EXPECT_FALSE(cache.validToken("account", now).has_value());
    cache.replace("account", {{"error", "invalid_client"}}, true, now);
    EXPECT_FALSE(cache.validToken("account", now).has_value());
}

} // namespace

} // namespace app
