#include "app/airplay/AirData.h"
#include "app/airplay/ControlRoute.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using app::AirData;
using app::ControlRoute;

TEST(AirData, ResponseHeadIsTheLineTheHeadersAndABlankLine)
{
    EXPECT_EQ(AirData::responseHeadForRequest(std::nullopt, {}), "\r\n\r\n");
    EXPECT_EQ(AirData::responseHeadForRequest(QStringLiteral("RTSP/1.0 200 OK"),
                                              {{"Content-Length", 32}, {"Server", "AirTunes/150.33"}}),
              "RTSP/1.0 200 OK\r\nContent-Length: 32\r\nServer: AirTunes/150.33\r\n\r\n");
    EXPECT_EQ(AirData::responseHeadForRequest(QStringLiteral("Ünïcode"), {}), "\xc3\x9c" "n" "\xc3\xaf" "code\r\n\r\n");
}

TEST(AirData, OkReplyAddsDateServerAndSequence)
{
    const QByteArray reply = AirData::okReply(12, {{"Content-Length", 3}}, "abc").data();
    EXPECT_TRUE(reply.startsWith("RTSP/1.0 200 OK\r\n"));
    EXPECT_TRUE(reply.endsWith("\r\n\r\nabc"));
    EXPECT_TRUE(reply.contains("\r\nCSeq: 12\r\n"));
    EXPECT_TRUE(reply.contains("\r\nServer: AirTunes/150.33\r\n"));
    EXPECT_TRUE(reply.contains("\r\nDate: "));
    EXPECT_EQ(reply.count("\r\n"), 6);
}

// Senders read English day and month names, whatever language the user has.
TEST(AirData, DateIsEnglishUnderAnyLanguage)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString date = AirData::dateString();
    QLocale::setDefault(before);
    static const QRegularExpression form(
        QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                       "\\d{4} \\d\\d:\\d\\d:\\d\\d \\S+$"));
    EXPECT_TRUE(form.match(date).hasMatch()) << date.toStdString();
}

TEST(ControlRoute, TheFirstTextFoundInTheRequestLineDecides)
{
    const struct
    {
        const char* line;
        ControlRoute route;
    } cases[] = {
        {"OPTIONS * RTSP/1.0", ControlRoute::Options},
        {"POST /pair-setup RTSP/1.0", ControlRoute::PairSetup},
        {"POST /pair-setup-pin RTSP/1.0", ControlRoute::PairSetup},
        {"POST /pair-verify RTSP/1.0", ControlRoute::PairVerify},
        {"POST /pair-verify?OPTIONS RTSP/1.0", ControlRoute::Options},
        {"GET /info RTSP/1.0", ControlRoute::Info},
        {"GET /info HTTP/1.1", ControlRoute::Session},
        {"get /info RTSP/1.0", ControlRoute::Session},
        {"POST /fp-setup v2 RTSP/1.0", ControlRoute::KeepAlive},
        {"POST /feedback RTSP/1.0", ControlRoute::Feedback},
        {"POST /feedback v RTSP/1.0", ControlRoute::KeepAlive},
        {"SETUP rtsp://127.0.0.1/1 RTSP/1.0", ControlRoute::Session},
        {"options * RTSP/1.0", ControlRoute::Session},
        {"", ControlRoute::Session},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::controlRouteForRequestLine(QString::fromLatin1(c.line)), c.route) << c.line;
}

} // namespace
