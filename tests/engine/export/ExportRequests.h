#pragma once

// The movie requests the export tests start.

#include "engine/export/ExportRequest.h"

namespace exporttest {

// An H264 movie with AAC mono sound at 44100 Hz.
inline engine::ExportRequest h264Movie(const QString& path, QSizeF size, float fps = 10)
{
    return {.path = path,
            .outputSize = size,
            .fps = fps,
            .videoCodec = QStringLiteral("H264"),
            .videoBitRate = 1000,
            .audioCodec = QStringLiteral("AAC"),
            .audioBitRate = 128,
            .sampleRate = 44100,
            .channel = QStringLiteral("Mono")};
}

} // namespace exporttest
