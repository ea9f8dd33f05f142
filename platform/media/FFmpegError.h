#pragma once

#include <QString>

extern "C" {
#include <libavutil/error.h>
}

namespace platform::media {

// FFmpeg's own text for one of its error codes. Thread-safe.
inline QString ffmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace platform::media
