#pragma once

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>

namespace engine {

class QVProject;

// What the start of an export derived from its request, read by every part of
// the export while it runs and changed by none.
struct ExportSettings
{
    std::shared_ptr<QVProject> project;
    // The part of the project exported, in seconds.
    double rangeStart = 0;
    double rangeDuration = 0;
    QSizeF exportSize;
    float fps = 0;
    // The sound is 16-bit mono at this rate, in blocks of audioFrameLength
    // samples (the writer's block size).
    int sampleRate = 0;
    int audioFrameLength = 1024;
    bool onlyAudio = false;
    bool gif = false;
    // A GIF has this many frames, however many pictures the loop makes.
    std::int64_t gifFrameCount = 0;
    bool noAudioCodec = false;
    // The output, and the file the writer writes until it is complete.
    QString outputPath;
    QString videoPath;
    // The written movie gets subtitle tracks before it becomes the output.
    bool subtitleTracks = false;
    // A folder of the export's own for its intermediate files; empty when it
    // has none.
    QString temporaryFolder;

    // The export size over the project's size: what project points become.
    QSizeF baseScale() const;
};

} // namespace engine
