#pragma once

#include "support/airplay/SenderConnection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace airplaysender {

// The stand-in sender's sound: Apple Lossless packets of 352 frames
// (44100 Hz, two 16-bit channels), made by FFmpeg's encoder or by hand, in
// RTP packets whose payload is AES-128-CBC encrypted as a sender does it.

inline constexpr int kAlacPacketFrames = 352;
inline constexpr int kAlacSampleRate = 44100;
inline constexpr int kAlacChannels = 2;
// The fmtp line that describes these packets.
inline constexpr const char* kAlacFmtp = "96 352 0 16 40 10 14 2 255 0 0 44100";

struct AlacStream
{
    // One packet of kAlacPacketFrames each: FFmpeg's encoder, fresh for each
    // packet, codes it as the last (short) frame of its stream.
    std::vector<Bytes> packets;
    // FFmpeg's own decode of the packets, interleaved 16-bit little-endian.
    Bytes pcm;
};

// `packetCount` packets of a sine tone, the same in both channels.
AlacStream encodeAlacTone(double frequency, int packetCount);
// A verbatim (escape) packet of interleaved stereo samples, with the
// partial-frame count when it holds other than kAlacPacketFrames frames.
Bytes verbatimAlacPacket(const std::vector<std::int16_t>& interleaved);
// An RTP packet (version 2, payload type 96) around `payload`, whose whole
// 16-byte blocks are AES-128-CBC encrypted from `iv`; the rest stays clear.
Bytes rtpAudioPacket(std::uint16_t sequenceNumber, std::uint32_t timestamp, std::uint32_t ssrc,
                     const Bytes& payload, const Bytes& key, const Bytes& iv);

// The UDP side of one sender's audio stream: a control socket bound to a
// port of its own (announced as "controlPort" in SETUP), from which data
// packets go to the receiver's data port and on which resend requests
// arrive.
class SenderAudio
{
public:
    // Empty error() on success. Binds on `host`'s family.
    explicit SenderAudio(const std::string& host);
    ~SenderAudio();
    SenderAudio(const SenderAudio&) = delete;
    SenderAudio& operator=(const SenderAudio&) = delete;

    const std::string& error() const { return m_error; }
    std::uint16_t controlPort() const;
    bool send(std::uint16_t dataPort, const Bytes& packet);
    // The next datagram on the control socket, none after the time.
    std::optional<Bytes> receive(int timeoutMs);

private:
    std::string m_host;
    std::string m_error;
    int m_fd = -1;
};

// Streams `packetCount` packets of a 440 Hz tone to the receiver's data
// port, leaving out packet `dropped` (-1: none) and sending it again when
// the receiver asks for it. One line "packets=N resend=<hex of the request
// or none>".
std::string sendAlacTone(SenderAudio& audio, std::uint16_t dataPort, const Bytes& key, const Bytes& iv,
                         int packetCount, int dropped);

} // namespace airplaysender
