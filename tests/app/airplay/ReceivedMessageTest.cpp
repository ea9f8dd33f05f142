#include "app/airplay/QueryParameters.h"
#include "app/airplay/ReceivedMessage.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using app::ReceivedMessage;
using Headers = ReceivedMessage::Headers;

// With a NUL in its body.
const char kRequestText[] = "POST /pair-setup RTSP/1.0\r\n"
                            "CSeq: 7\r\n"
                            "Content-Type: application/octet-stream\r\n"
                            "Content-Length: 4\r\n"
                            "\r\n"
                            "\x00\r\n\xff";
const QByteArray kRequest(kRequestText, sizeof kRequestText - 1);

TEST(ReceivedMessage, HeadLineHeadersAndBodyOfAWholeRequest)
{
    const QByteArray& request = kRequest;
    EXPECT_EQ(ReceivedMessage::xmlString(request),
              "POST /pair-setup RTSP/1.0\r\nCSeq: 7\r\nContent-Type: application/octet-stream\r\nContent-Length: 4");
    EXPECT_EQ(ReceivedMessage::headString(request), "POST /pair-setup RTSP/1.0");
    EXPECT_EQ(ReceivedMessage::info(request),
              (Headers{{"CSeq", "7"}, {"Content-Type", "application/octet-stream"}, {"Content-Length", "4"}}));
    EXPECT_EQ(ReceivedMessage::contentData(request), QByteArray("\x00\r\n\xff", 4));
    EXPECT_EQ(ReceivedMessage::sequenceNumber(request), 7);
}

TEST(ReceivedMessage, AccessorsFollowTheirRulesAtTheEdges)
{
    // No blank line: the whole text is the head.
    EXPECT_EQ(ReceivedMessage::xmlString("OPTIONS * RTSP/1.0\r\nCSeq: 1"), "OPTIONS * RTSP/1.0\r\nCSeq: 1");
    EXPECT_EQ(ReceivedMessage::headString("OPTIONS * RTSP/1.0"), "OPTIONS * RTSP/1.0");
    // Two requests together: the first one's line.
    EXPECT_EQ(ReceivedMessage::headString("GET /info RTSP/1.0\r\n\r\nOPTIONS * RTSP/1.0\r\n\r\n"),
              "GET /info RTSP/1.0");
    // The value ends at a second ": "; a later line with the same name wins;
    // names keep their case.
    EXPECT_EQ(ReceivedMessage::info("X\r\nContent-Location: a: b\r\nA: 1\r\nA: 2\r\na: 3\r\nNoSeparator:x\r\n\r\n"),
              (Headers{{"Content-Location", "a"}, {"A", "2"}, {"a", "3"}}));
    // A missing "CSeq" is 0.
    EXPECT_EQ(ReceivedMessage::sequenceNumber("OPTIONS * RTSP/1.0\r\n\r\n"), 0);
}

TEST(ReceivedMessage, ContentDataIsTheLastContentLengthBytes)
{
    const struct
    {
        QByteArray message;
        std::optional<QByteArray> body;
    } cases[] = {
        {"POST / RTSP/1.0\r\n\r\n", QByteArray()},
        {"POST / RTSP/1.0\r\nContent-Length: 0\r\n\r\n", QByteArray()},
        {"POST / RTSP/1.0\r\nContent-Length: -3\r\n\r\nabc", QByteArray()},
        {"POST / RTSP/1.0\r\nContent-Length: 32\r\n\r\n" + QByteArray(8, 'f') + QByteArray(32, 'l'),
         QByteArray(32, 'l')},
        // Shorter than its length.
        {"X\r\nContent-Length: 999\r\n\r\nabc", std::nullopt},
        {"X\r\nContent-Length: 99999999999999999999\r\n\r\nabc", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReceivedMessage::contentData(c.message), c.body) << c.message.left(48).constData();
}

TEST(ReceivedMessage, InfosReadsTheLinesOfATextBody)
{
    EXPECT_EQ(ReceivedMessage::infos("POST /play RTSP/1.0\r\nCSeq: 3\r\n\r\n"
                                     "Content-Location: http://a/b.m3u8\r\nStart-Position: 0.5"),
              (Headers{{"Content-Location", "http://a/b.m3u8\r"}, {"Start-Position", "0.5"}}));
    // Without a blank line the whole text is read.
    EXPECT_EQ(ReceivedMessage::infos("a: 1\nb: 2\n"), (Headers{{"a", "1"}, {"b", "2"}}));
}

TEST(ReceivedMessage, IntegerValueReadsLikeThePeers)
{
    const struct
    {
        const char* text;
        qint64 value;
    } cases[] = {
        {"42", 42},       {"  17abc", 17}, {"+5", 5},  {"-12", -12}, {"abc", 0}, {"", 0},
        {" - 3", 0},      {"0x10", 0},     {"007", 7}, {"9223372036854775807", 9223372036854775807LL},
        {"99999999999999999999", std::numeric_limits<qint64>::max()},
        {"-99999999999999999999", std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReceivedMessage::integerValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(QueryText, ParametersOfARequestLine)
{
    using Parameters = QMap<QString, QString>;
    const struct
    {
        QString text;
        std::optional<Parameters> parameters;
    } cases[] = {
        {"POST /rate?value=1.000000", Parameters{{"value", "1.000000"}}},
        {"a?b?c", std::nullopt},
        {"a?x=1&y&z=2=3&w=4", Parameters{{"x", "1"}, {"w", "4"}}},
        {"a?x=1&x=2", Parameters{{"x", "2"}}},
        {"a?&&", Parameters{}},
        {"a?", std::nullopt},
        {"no query", std::nullopt},
        {"", std::nullopt},
        {"?=", Parameters{{"", ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::dictionaryWithUrlString(c.text), c.parameters) << c.text.toStdString();
}

// Every prefix of a valid message, and random bytes, give answers and no crash.
TEST(ReceivedMessage, PrefixesAndGarbageGiveCleanAnswers)
{
    const QByteArray& request = kRequest;
    for (qsizetype length = 0; length <= request.size(); ++length) {
        const QByteArray prefix = request.left(length);
        ReceivedMessage::headString(prefix);
        ReceivedMessage::info(prefix);
        ReceivedMessage::infos(prefix);
        const std::optional<QByteArray> body = ReceivedMessage::contentData(prefix);
        if (body) {
            EXPECT_LE(body->size(), prefix.size());
        }
        app::dictionaryWithUrlString(QString::fromLatin1(prefix));
    }
    QRandomGenerator random(61);
    for (int i = 0; i < 500; ++i) {
        QByteArray garbage(random.bounded(200), Qt::Uninitialized);
        for (char& byte : garbage)
            byte = char(random.bounded(256));
        if (i % 3 == 0)
            garbage.insert(random.bounded(garbage.size() + 1), "\r\nContent-Length: 7\r\n\r\n");
        const std::optional<QByteArray> body = ReceivedMessage::contentData(garbage);
        if (body) {
            EXPECT_LE(body->size(), garbage.size());
        }
        ReceivedMessage::infos(garbage);
        app::dictionaryWithUrlString(QString::fromLatin1(garbage));
    }
}

} // namespace
