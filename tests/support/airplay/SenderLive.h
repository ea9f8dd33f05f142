#pragma once

#include "support/airplay/SenderAudio.h"
#include "support/airplay/SenderConnection.h"
#include "support/airplay/SenderCrypto.h"
#include "support/airplay/SenderMirror.h"

#include <cstdint>
#include <functional>
#include <string>

namespace airplaysender {

// A phone that mirrors live: its screen flashes once a second
// (encodeFlashingSecond, sent again and again at its frame rate) and, with
// an audio stream, its sound is a 440 Hz tone that clicks at each flash.
// Picture and sound go out paced by one clock, so each flash and its click
// leave within a few milliseconds of each other. Cheap to send: the
// pictures are encoded once, the sound is verbatim Apple Lossless.

// The click: the first kLiveClickFrames of every second, a 2205 Hz square
// wave at 30000; the rest of the second the tone at 12000.
inline constexpr int kLiveClickFrames = 441;
// Interleaved stereo samples of the live sound from frame `first` (counted
// from a flash) on, `frames` long.
std::vector<std::int16_t> liveSound(std::int64_t first, int frames);

// Where the live sound goes: the sender's audio socket (none: no sound),
// the receiver's data port, the stream's key and IV, and the number of the
// next packet, which runs on from one run to the next.
struct LiveAudioStream
{
    SenderAudio* audio = nullptr;
    std::uint16_t dataPort = 0;
    Bytes key;
    Bytes iv;
    std::uint32_t nextPacket = 0;
};

// Sends `screen` (one second of pictures, the codec record first) on the
// mirroring connection for `seconds`, and the sound to `audio`, calling
// `keepAlive` every two seconds meanwhile (false ends the run). One line
// "frames=N packets=N late=<the most any packet went out late, ms>"; empty
// when the mirroring connection broke or a keep-alive failed.
std::string sendLive(SenderConnection& mirror, CounterStream& cipher, const MirrorStream& screen, int seconds,
                     LiveAudioStream& audio, const std::function<bool()>& keepAlive);

} // namespace airplaysender
