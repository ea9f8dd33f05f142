#pragma once

#include <QSizeF>
#include <QString>

namespace engine {

// What a caller asks of a movie or audio export: the output file and how it
// is encoded. Codec names are the catalogue's display names; an empty video
// codec (or an audio format's name in its place) makes an audio-only export,
// an empty audio codec a movie without sound of its own choice.
struct ExportRequest
{
    QString path;
    QSizeF outputSize;
    float fps = 0;
    QString videoCodec;
    // kbit/s
    int videoBitRate = 0;
    QString audioCodec;
    // kbit/s
    int audioBitRate = 0;
    int sampleRate = 0;
    // "Mono" or "Stereo"
    QString channel;
};

} // namespace engine
