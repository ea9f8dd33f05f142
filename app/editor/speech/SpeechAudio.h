#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace app {

// The sound the one-shot speech services are sent: what their requests
// declare, 16 kHz mono signed 16-bit little-endian PCM, decoded from any
// sound or video file. Stateless and thread-safe.
class SpeechAudio
{
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kChannels = 1;

    // The file's first sound track as PCM; none, with `error` set, when it
    // cannot be read or has no sound.
    static std::optional<QByteArray> pcmWithFile(const QString& path, platform::Error* error);
};

} // namespace app
