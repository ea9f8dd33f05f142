#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace app {

// The sound formats an audio SETUP names by "audioFormat", as the RTP audio
// session is told them: the SDP-style "rtpmap" and "fmtp" texts.
struct AudioStreamFormat
{
    static constexpr std::int64_t kAppleLossless = 0x40000;
    static constexpr std::int64_t kAacEld = 0x1000000;
    static constexpr std::int64_t kAacMain = 0x400000;

    QByteArray rtpmap;
    QByteArray fmtp;

    // None for a format this receiver does not know.
    static std::optional<AudioStreamFormat> forAudioFormat(std::int64_t audioFormat);
};

} // namespace app
