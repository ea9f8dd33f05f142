#pragma once

#include <QString>

namespace platform::media {

// What this FFmpeg build can encode. Thread-safe.

// Whether it has an encoder of this name ("libx264", "aac").
bool hasEncoderNamed(const QString& name);
// Whether it has any encoder for the codec of this name ("h264", "mp2"),
// whatever the encoder is called.
bool hasEncoderForCodec(const QString& codecName);

} // namespace platform::media
