#include "app/airplay/AudioStreamFormat.h"
#include "app/airplay/SessionParameters.h"
#include "app/airplay/SessionRoute.h"

#include <gtest/gtest.h>

namespace {

using app::SessionRoute;
using app::SetParamsInfo;
namespace SessionParameters = app::SessionParameters;

TEST(SessionRoute, TheFirstTextFoundInTheRequestLineDecides)
{
    const struct
    {
        const char* line;
        SessionRoute route;
    } cases[] = {
        {"SETUP rtsp://10.0.0.2/1 RTSP/1.0", SessionRoute::Setup},
        {"GET_PARAMETER rtsp://10.0.0.2/1 RTSP/1.0", SessionRoute::GetParameter},
        {"RECORD rtsp://10.0.0.2/1 RTSP/1.0", SessionRoute::Record},
        {"GET /playback-info HTTP/1.1", SessionRoute::Play},
        {"POST /getProperty?playbackAccessLog HTTP/1.1", SessionRoute::Play},
        {"POST /getProperty?accessLog HTTP/1.1", SessionRoute::GetProperty},
        {"POST /reverse HTTP/1.1", SessionRoute::Reverse},
        {"PUT /photo HTTP/1.1", SessionRoute::Photo},
        {"SET_PARAMETER rtsp://10.0.0.2/1 RTSP/1.0", SessionRoute::SetParameter},
        {"ANNOUNCE rtsp://10.0.0.2/1 RTSP/1.0", SessionRoute::Announce},
        {"TEARDOWN rtsp://10.0.0.2/1 RTSP/1.0", SessionRoute::Teardown},
        {"FLUSH rtsp://10.0.0.2/1 RTSP/1.0", SessionRoute::Flush},
        {"PUT /setProperty?forwardEndTime HTTP/1.1", SessionRoute::SetProperty},
        // Earlier rows win wherever their text stands.
        {"TEARDOWN /SETUP RTSP/1.0", SessionRoute::Setup},
        {"SET_PARAMETER /RECORD RTSP/1.0", SessionRoute::Record},
        {"setup rtsp://10.0.0.2/1 RTSP/1.0", SessionRoute::Other},
        {"", SessionRoute::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::sessionRouteForRequestLine(QString::fromLatin1(c.line)), c.route) << c.line;
}

TEST(SessionParameters, GetParameterAnswersTheVolumeOnly)
{
    EXPECT_EQ(SessionParameters::getParameterReply("volume\r\n"), "Volume: 1.0\r\n");
    EXPECT_EQ(SessionParameters::getParameterReply("volume\r\n").size(), 13);
    EXPECT_EQ(SessionParameters::getParameterReply("vol\r\nume"), "Volume: 1.0\r\n");
    EXPECT_EQ(SessionParameters::getParameterReply("volume\n"), "");
    EXPECT_EQ(SessionParameters::getParameterReply("Volume"), "");
    EXPECT_EQ(SessionParameters::getParameterReply(""), "");
}

TEST(SessionParameters, VolumeLinesBecomeLinearVolumes)
{
    const struct
    {
        const char* body;
        float volume;
    } cases[] = {
        {"volume: -15\r\n", 0.5f},       {"volume: -144\r\n", 0.0f}, {"volume: 0\r\n", 1.0f},
        {"volume: 3.5\r\n", 1.0f},       {"volume: -30\r\n", 0.0f},  {"volume: -7.5 dB\r\n", 0.75f},
        {"volume:   -22.5", 0.25f},      {"volume: loud\r\n", 1.0f}, {"volume: -1e9\r\n", 0.0f},
    };
    for (const auto& c : cases) {
        const std::vector<SetParamsInfo> parameters = SessionParameters::textParameters(c.body);
        ASSERT_EQ(parameters.size(), 1u) << c.body;
        EXPECT_EQ(parameters.front().kind, SetParamsInfo::Volume) << c.body;
        EXPECT_FLOAT_EQ(parameters.front().volume, c.volume) << c.body;
    }
}

TEST(SessionParameters, ProgressNeedsThreeNumbersAndOtherLinesAreSkipped)
{
    const std::vector<SetParamsInfo> parameters = SessionParameters::textParameters(
        "progress: 1/2/3\r\nprogress: 4/5\r\nvolume\r\nvolume: 1: 2\r\nprogress: 9/8/7/6\r\nmute: 1\r\n\r\n"
        "progress: 1147914212/1148014212/1149914212\r\nvolume: -15");
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[0].kind, SetParamsInfo::Progress);
    EXPECT_EQ((std::array{parameters[0].start, parameters[0].current, parameters[0].end}), (std::array{1, 2, 3}));
    EXPECT_EQ((std::array{parameters[1].start, parameters[1].current, parameters[1].end}),
              (std::array{1147914212, 1148014212, 1149914212}));
    EXPECT_EQ(parameters[2].kind, SetParamsInfo::Volume);
    EXPECT_FLOAT_EQ(parameters[2].volume, 0.5f);
}

TEST(SessionParameters, FlushTakesTheNumberAfterSeq)
{
    EXPECT_EQ(SessionParameters::flushSequenceNumber("seq=1234;rtptime=3000"), 1234);
    EXPECT_EQ(SessionParameters::flushSequenceNumber("rtptime=3000; seq=77"), 77);
    EXPECT_EQ(SessionParameters::flushSequenceNumber("seq=;rtptime=3000"), 0);
    EXPECT_EQ(SessionParameters::flushSequenceNumber("rtptime=3000"), -1);
    EXPECT_EQ(SessionParameters::flushSequenceNumber(""), -1);
}

TEST(AudioStreamFormat, EachKnownFormatNamesItsTexts)
{
    const auto alac = app::AudioStreamFormat::forAudioFormat(0x40000);
    ASSERT_TRUE(alac);
    EXPECT_EQ(alac->rtpmap, "96 AppleLossless");
    EXPECT_EQ(alac->fmtp, "96 352 0 16 40 10 14 2 255 0 0 44100");
    const auto eld = app::AudioStreamFormat::forAudioFormat(0x1000000);
    ASSERT_TRUE(eld);
    EXPECT_EQ(eld->rtpmap, "96 mpeg4-generic/44100/2");
    EXPECT_EQ(eld->fmtp, "96 mode=AAC-eld; constantDuration=480");
    EXPECT_EQ(app::AudioStreamFormat::forAudioFormat(0x400000)->fmtp, "96 mode=AAC-main; constantDuration=1024");
    EXPECT_FALSE(app::AudioStreamFormat::forAudioFormat(0));
    EXPECT_FALSE(app::AudioStreamFormat::forAudioFormat(0x40001));
}

} // namespace
