#include "app/airplay/audio/RaopRtp.h"

#include "support/airplay/SenderAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app {

namespace {

using airplaysender::Bytes;
using RtpPointer = std::unique_ptr<raop_rtp, decltype(&raop_rtp_destroy)>;

const Bytes kSessionKey(16, 0x3C);
const Bytes kSessionIv(16, 0xA5);

// What the callbacks heard, in order.
struct Heard
{
    std::vector<std::string> events;
};

Heard& heard(void* context)
{
    return *static_cast<Heard*>(context);
}

raop_rtp_callbacks recordingCallbacks(Heard* log)
{
    raop_rtp_callbacks callbacks{};
    callbacks.context = log;
    callbacks.audio_flush = [](void* c) { heard(c).events.push_back("flush"); };
    callbacks.audio_set_volume = [](void* c, int volume, float linear) {
        heard(c).events.push_back("volume " + std::to_string(volume) + " " + std::to_string(linear));
    };
    callbacks.audio_set_metadata = [](void* c, const uint8_t* bytes, int length) {
        heard(c).events.push_back("metadata " + std::string(reinterpret_cast<const char*>(bytes), size_t(length)));
    };
    callbacks.audio_set_coverart = [](void* c, const uint8_t* bytes, int length) {
        heard(c).events.push_back("coverart " + std::string(reinterpret_cast<const char*>(bytes), size_t(length)));
    };
    callbacks.audio_remote_control_id = [](void* c, const char* first, const char* second) {
        heard(c).events.push_back(std::string("remote ") + first + " " + second);
    };
    callbacks.audio_set_progress = [](void* c, uint32_t start, uint32_t current, uint32_t end) {
        heard(c).events.push_back("progress " + std::to_string(start) + "/" + std::to_string(current) + "/"
                                  + std::to_string(end));
    };
    return callbacks;
}

RtpPointer makeSession(Heard* log, const char* fmtp = airplaysender::kAlacFmtp)
{
    const raop_rtp_callbacks callbacks = recordingCallbacks(log);
    return RtpPointer(raop_rtp_init(&callbacks, "IN IP4 127.0.0.1", "96 AppleLossless", fmtp, kSessionKey.data(), kSessionIv.data()),
                      raop_rtp_destroy);
}

Bytes sessionPacket(uint16_t sequence)
{
    const Bytes alac = airplaysender::verbatimAlacPacket(std::vector<int16_t>(352 * 2, int16_t(sequence | 1)));
    return airplaysender::rtpAudioPacket(sequence, 0, 7, alac, kSessionKey, kSessionIv);
}

int queueInSession(raop_rtp* rtp, uint16_t sequence)
{
    const Bytes bytes = sessionPacket(sequence);
    return raop_buffer_queue(rtp->buffer, bytes.data(), uint16_t(bytes.size()), 1);
}

TEST(RaopRtp, FmtpPicksTheCodec)
{
    Heard log;
    const RtpPointer alac = makeSession(&log);
    ASSERT_NE(alac, nullptr);
    EXPECT_EQ(alac->buffer->codec, kRaopCodecAppleLossless);
    testing::internal::CaptureStdout();
    const RtpPointer eld = makeSession(&log, "96 mode=AAC-eld; constantDuration=480");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(eld, nullptr);
    EXPECT_EQ(eld->buffer->codec, kRaopCodecAacEld);
    EXPECT_EQ(makeSession(&log, "96 mode=AAC-main; constantDuration=1024"), nullptr);
    EXPECT_EQ(alac->running, 0);
    EXPECT_EQ(alac->stopped, 1);
}

TEST(RaopRtp, VolumeInDecibelsIsKeptWithinRange)
{
    struct Case
    {
        float decibels;
        float stored;
        std::string delivered;
    };
    const Case cases[] = {
        {5, 1.0f, "volume 1 1.000000"},
        {-40, 0.0f, "volume 0 0.000000"},
        {-15, 0.5f, "volume 1 1.000000"},
        {-144, 0.0f, "volume 0 0.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decibels);
        Heard log;
        const RtpPointer rtp = makeSession(&log);
        raop_rtp_set_volume(rtp.get(), c.decibels);
        EXPECT_FLOAT_EQ(rtp->events.volume, c.stored);
        raop_rtp_start(rtp.get(), 0, 0, 0);
        EXPECT_EQ(raop_rtp_process_events(rtp.get()), 0);
        EXPECT_EQ(log.events, std::vector<std::string>{c.delivered});
    }
}

// Events wait while the session is stopped, and come in their fixed order
// once it runs, each once.
TEST(RaopRtp, PendingEventsAreDeliveredInOrderOnce)
{
    Heard log;
    const RtpPointer rtp = makeSession(&log);
    const std::string metadata = "meta";
    const std::string art = "art";
    raop_rtp_set_progress(rtp.get(), 1, 2, 3);
    raop_rtp_remote_control_id(rtp.get(), "dacp", nullptr);
    raop_rtp_remote_control_id(rtp.get(), "dacp", "active");
    raop_rtp_set_coverart(rtp.get(), reinterpret_cast<const uint8_t*>(art.data()), int(art.size()));
    raop_rtp_set_metadata(rtp.get(), reinterpret_cast<const uint8_t*>(metadata.data()), 0);
    raop_rtp_set_metadata(rtp.get(), reinterpret_cast<const uint8_t*>(metadata.data()), int(metadata.size()));
    raop_rtp_flush(rtp.get(), 5);
    raop_rtp_set_volume(rtp.get(), 0);

    EXPECT_EQ(raop_rtp_process_events(rtp.get()), 1);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(rtp->events.flush, 5);

    raop_rtp_start(rtp.get(), 0, 0, 0);
    EXPECT_EQ(raop_rtp_process_events(rtp.get()), 0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"volume 1 1.000000", "flush", "metadata meta", "coverart art",
                                                    "remote dacp active", "progress 1/2/3"}));
    log.events.clear();
    EXPECT_EQ(raop_rtp_process_events(rtp.get()), 0);
    EXPECT_TRUE(log.events.empty());
}

TEST(RaopRtp, FlushIsAppliedBeforeTheNextPacket)
{
    Heard log;
    const RtpPointer rtp = makeSession(&log);
    raop_rtp_start(rtp.get(), 6000, 6001, 6002);
    for (uint16_t sequence = 1100; sequence < 1105; ++sequence) {
        ASSERT_EQ(queueInSession(rtp.get(), sequence), 1);
    }
    raop_rtp_flush(rtp.get(), 1200);
    ASSERT_EQ(raop_rtp_process_events(rtp.get()), 0);
    EXPECT_EQ(rtp->buffer->first, 1200);
    EXPECT_EQ(queueInSession(rtp.get(), 1190), 0);
    EXPECT_EQ(queueInSession(rtp.get(), 1199), 0);
    EXPECT_EQ(queueInSession(rtp.get(), 1200), 1);

    raop_rtp_flush(rtp.get(), -1);
    ASSERT_EQ(raop_rtp_process_events(rtp.get()), 0);
    EXPECT_EQ(rtp->buffer->empty, 1);
    ASSERT_EQ(queueInSession(rtp.get(), 77), 1);

    raop_rtp_flush(rtp.get(), kRaopNoFlush);
    ASSERT_EQ(raop_rtp_process_events(rtp.get()), 0);
    EXPECT_EQ(rtp->buffer->first, 77);
    EXPECT_EQ(rtp->buffer->empty, 0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"flush", "flush"}));
}

TEST(RaopRtp, StartsAndStopsOnce)
{
    Heard log;
    const RtpPointer rtp = makeSession(&log);
    raop_rtp_start(rtp.get(), 6000, 6001, 6002);
    raop_rtp_start(rtp.get(), 7000, 7001, 7002);
    EXPECT_EQ(rtp->remote_control_port, 6000);
    EXPECT_EQ(rtp->local_timing_port, 6001);
    EXPECT_EQ(rtp->local_data_port, 6002);
    ASSERT_EQ(queueInSession(rtp.get(), 9), 1);

    raop_rtp_stop(rtp.get());
    EXPECT_EQ(rtp->running, 0);
    EXPECT_EQ(rtp->stopped, 1);
    EXPECT_EQ(rtp->buffer->empty, 1);
    EXPECT_EQ(raop_rtp_process_events(rtp.get()), 1);
    raop_rtp_stop(rtp.get());

    raop_rtp_start(rtp.get(), 0, 8001, 8002);
    EXPECT_EQ(rtp->remote_control_port, 0);
    EXPECT_EQ(rtp->local_data_port, 8002);
    raop_rtp_destroy(nullptr);
}

} // namespace

} // namespace app
