#include "ReceiverFixture.h"

#include "app/airplay/RSATools.h"
#include "platform/foundation/PropertyList.h"

#include "support/airplay/SenderConnection.h"

#include <QTcpSocket>

#include <chrono>
#include <future>

namespace {

using airplaysender::Bytes;
using airplaysender::Reply;
using airplaytest::ReceiverTest;

Bytes asSenderBody(const QByteArray& data)
{
    return Bytes(data.begin(), data.end());
}

QByteArray asQBytes(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The header names of a reply, sorted and joined by ",".
std::string headerNames(const Reply& reply)
{
    std::string names;
    for (const auto& [name, value] : reply.headers)
        names += (names.empty() ? "" : ",") + name;
    return names;
}

// A sender's control connection in this program, whose blocking requests run
// on a worker thread while the test's event loop runs the receiver.
class ThreadedConnection
{
    template <typename F>
    auto onWorker(F work)
    {
        auto result = std::async(std::launch::async, work);
        vdtest::waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                          20000);
        return result.get();
    }

public:
    explicit ThreadedConnection(quint16 port)
    {
        m_error = onWorker([&] { return m_connection.connectTo("127.0.0.1", port); });
    }
    const std::string& error() const { return m_error; }

    std::optional<Reply> request(const std::string& line, const QByteArray& body = {},
                                 const std::map<std::string, std::string>& headers = {})
    {
        return onWorker([&] { return m_connection.request(line, asSenderBody(body), headers, 10000); });
    }

private:
    airplaysender::SenderConnection m_connection;
    std::string m_error;
};

// A session's requests, answered without pairing: every row of the dispatch.
class SessionDispatchTest : public ReceiverTest
{
protected:
    void SetUp() override
    {
        ReceiverTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection = std::make_unique<ThreadedConnection>(manager()->port());
        ASSERT_EQ(connection->error(), "");
        ASSERT_TRUE(holdsConnections(1));
        session = manager()->controlConnections().front()->deviceControl();
        ASSERT_TRUE(session);
    }
    void TearDown() override
    {
        connection.reset();
        session.reset();
        ReceiverTest::TearDown();
    }

    std::unique_ptr<ThreadedConnection> connection;
    std::shared_ptr<app::DeviceControl> session;
};

TEST_F(SessionDispatchTest, ParametersRecordAndPlaybackRequests)
{
    const auto volume =
        connection->request("GET_PARAMETER rtsp://127.0.0.1/1 RTSP/1.0", "volume\r\n", {{"Content-Type", "text/parameters"}});
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->statusLine, "RTSP/1.0 200 OK");
    EXPECT_EQ(headerNames(*volume), "Audio-Jack-Status,CSeq,Content-Length,Content-Type,Date,Server");
    EXPECT_EQ(asQBytes(volume->body), "Volume: 1.0\r\n");
    EXPECT_EQ(volume->header("Content-Length"), "13");
    EXPECT_EQ(volume->header("Content-Type"), "text/parameters");
    EXPECT_EQ(volume->header("Audio-Jack-Status"), "connected; type=analog");
    EXPECT_EQ(volume->header("Server"), "AirTunes/150.33");

    const auto other = connection->request("GET_PARAMETER rtsp://127.0.0.1/1 RTSP/1.0", "progress\r\n");
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->body.empty());
    EXPECT_EQ(other->header("Content-Length"), "0");
    EXPECT_EQ(other->header("Content-Type"), "");

    const auto record = connection->request("RECORD rtsp://127.0.0.1/1 RTSP/1.0");
    ASSERT_TRUE(record);
    EXPECT_EQ(headerNames(*record), "Audio-Jack-Status,Audio-Latency,CSeq,Date,Server");
    EXPECT_EQ(record->header("Audio-Latency"), "441");

    // "/playback-info" holds "play": the play row's empty answer.
    const auto info = connection->request("GET /playback-info HTTP/1.1");
    ASSERT_TRUE(info);
    EXPECT_EQ(headerNames(*info), "CSeq,Content-Length,Date,Server");
    EXPECT_TRUE(info->body.empty());

    for (const char* line : {"ANNOUNCE rtsp://127.0.0.1/1 RTSP/1.0", "PUT /photo HTTP/1.1", "DESCRIBE * RTSP/1.0"}) {
        SCOPED_TRACE(line);
        const auto reply = connection->request(line);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusLine, "RTSP/1.0 200 OK");
        EXPECT_EQ(headerNames(*reply), "CSeq,Content-Length,Date,Server");
    }
}

TEST_F(SessionDispatchTest, SetParameterReachesItsCallbackOnlyWhileSet)
{
    const std::string line = "SET_PARAMETER rtsp://127.0.0.1/1 RTSP/1.0";
    const std::map<std::string, std::string> text{{"Content-Type", "text/parameters"}};
    auto reply = connection->request(line, "volume: -15\r\n", text);
    ASSERT_TRUE(reply);
    EXPECT_EQ(headerNames(*reply), "Audio-Jack-Status,CSeq,Date,Server");
    EXPECT_FLOAT_EQ(session->volume(), 0.0f) << "no callback: not even read";

    std::vector<app::SetParamsInfo> heard;
    QList<QByteArray> bodies;
    session->setSetParamsHander([&](app::DeviceControl* control, app::SetParamsInfo info) {
        EXPECT_EQ(control, session.get());
        heard.push_back(info);
        bodies << (info.bytes ? QByteArray(info.bytes, info.length) : QByteArray());
    });
    ASSERT_TRUE(connection->request(line, "volume: -15\r\nprogress: 1/2/3\r\nprogress: 4/5\r\n", text));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].kind, app::SetParamsInfo::Volume);
    EXPECT_FLOAT_EQ(heard[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(session->volume(), 0.5f);
    EXPECT_EQ(heard[1].kind, app::SetParamsInfo::Progress);
    EXPECT_EQ((std::array{heard[1].start, heard[1].current, heard[1].end}), (std::array{1, 2, 3}));

    ASSERT_TRUE(connection->request(line, "volume: -144\r\n", text));
    EXPECT_FLOAT_EQ(session->volume(), 0.0f);
    const QByteArray picture("\xff\xd8\xff\xe0 a picture", 14);
    ASSERT_TRUE(connection->request(line, picture, {{"Content-Type", "image/jpeg"}}));
    ASSERT_TRUE(connection->request(line, "mlit", {{"Content-Type", "application/x-dmap-tagged"}}));
    ASSERT_TRUE(connection->request(line, "volume: -15\r\n", {{"Content-Type", "text/plain"}}));
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[3].kind, app::SetParamsInfo::Artwork);
    EXPECT_EQ(bodies[3], picture);
    EXPECT_EQ(heard[4].kind, app::SetParamsInfo::Metadata);
    EXPECT_EQ(bodies[4], "mlit");
}

TEST_F(SessionDispatchTest, PropertyRequestsFlushAndPhotos)
{
    const QByteArray location = platform::PropertyList::toData(
        QVariantMap{{"Content-Location", "http://127.0.0.1/movie.m3u8"}}, platform::PropertyList::Format::Binary);
    ASSERT_TRUE(connection->request("POST /play HTTP/1.1", location));
    EXPECT_EQ(session->contentLocation(), "http://127.0.0.1/movie.m3u8");

    const auto log = connection->request("PUT /setProperty?actionAtItemEnd HTTP/1.1");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->header("Content-Type"), "application/x-apple-binary-plist");
    EXPECT_EQ(log->header("Content-Length"), std::to_string(log->body.size()));
    const QVariantMap logged = platform::PropertyList::fromData(asQBytes(log->body)).toMap();
    EXPECT_EQ(logged.value("errorCode").toInt(), 0);
    const QVariantMap entry = logged.value("value").toList().value(0).toMap();
    EXPECT_EQ(entry.value("uri").toString(), "http://127.0.0.1/movie.m3u8");
    EXPECT_EQ(entry.value("bytes").toInt(), 1818336);
    EXPECT_EQ(entry.value("cs-guid").toString(), "B475F105-78FD-4200-96BC-148BAB6DAC11");
    EXPECT_EQ(entry.value("s-ip").toString(), "127.0.0.1");
    EXPECT_TRUE(entry.value("date").toDateTime().isValid());

    const auto property = connection->request("POST /getProperty?playbackAccessLog HTTP/1.1");
    ASSERT_TRUE(property);
    EXPECT_EQ(property->header("Content-Length"), "0") << "holds \"play\": the play row";
    const auto errorCode = connection->request("POST /getProperty?x HTTP/1.1");
    ASSERT_TRUE(errorCode);
    EXPECT_EQ(platform::PropertyList::fromData(asQBytes(errorCode->body)).toMap(), (QVariantMap{{"errorCode", 0}}));

    // Without an audio stream a FLUSH and a TEARDOWN only answer.
    const auto flush = connection->request("FLUSH rtsp://127.0.0.1/1 RTSP/1.0", {}, {{"RTP-Info", "seq=1234;rtptime=1"}});
    ASSERT_TRUE(flush);
    EXPECT_EQ(headerNames(*flush), "CSeq,Content-Length,Date,RTP-Info,Server");
    EXPECT_EQ(flush->header("RTP-Info"), "rtptime=1147914212");
    ASSERT_TRUE(connection->request("TEARDOWN rtsp://127.0.0.1/1 RTSP/1.0", "not a property list"));

    QByteArray photo;
    session->setPhotoDataHander([&](app::DeviceControl*, const QByteArray& bytes) { photo = bytes; });
    const auto reverse = connection->request("POST /reverse HTTP/1.1", "photo bytes");
    ASSERT_TRUE(reverse);
    EXPECT_EQ(headerNames(*reverse), "CSeq,Content-Length,Date,Server");
    EXPECT_EQ(photo, "photo bytes");
    EXPECT_FALSE(session->audioDidConnect());
}

} // namespace
