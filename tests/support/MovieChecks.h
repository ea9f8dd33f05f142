#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vdtest {

// The types of the top-level boxes of an MP4 or QuickTime file, in file
// order ("ftyp", "moov", "mdat"; "moof" for each fragment); empty when the
// file cannot be read. "partial" stands for a last box the file holds only
// in part.
QStringList topLevelBoxes(const QString& path);

// What FFmpeg's own program makes of one stream of a file when it decodes
// it whole: the time it reached in the file (seconds) and the errors it
// reported.
struct DecodedStream
{
    double seconds = 0;
    QString errors;
};

enum class StreamKind { Picture, Sound };

// Decodes the first stream of `kind` with the `ffmpeg` program.
DecodedStream decodeStream(const QString& path, StreamKind kind);

// The sound of a file as the `ffmpeg` program decodes it, folded to one
// channel at `sampleRate`, in floats; empty when it cannot.
std::vector<float> monoSound(const QString& path, int sampleRate);

} // namespace vdtest
