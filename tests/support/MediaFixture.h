#pragma once

#include <QString>
#include <QStringList>

namespace vdtest {

// What a generated media file holds. A moving colour test pattern (FFmpeg's
// testsrc2) and, when `audioFrequency` is non-zero, a sine tone.
struct MediaSpec
{
    double seconds = 2.0;
    int width = 320;
    int height = 240;
    double frameRate = 25.0;
    int audioFrequency = 0; // Hz; 0 = no sound track
    int sampleRate = 44100;
    int channels = 2;
    bool video = true;      // false makes a sound-only file
    // > 0: an MP4 or QuickTime file written as fragments of about this many
    // seconds behind an empty index, as a recording in progress is.
    double fragmentSeconds = 0;
    // An FFmpeg filter chain the pattern goes through ("hflip", say), so
    // that files of one pattern can be told apart; empty for none.
    QString videoFilter{};
};

// Runs the ffmpeg program quietly, overwriting its outputs; false (with its
// output added to the test's failures) when it fails.
bool runFfmpeg(const QStringList& arguments);

// Writes a media file with the `ffmpeg` program; the container and codecs
// follow the extension of `path` (H.264 + AAC for .mp4/.mov/.mkv). Returns
// false, with the program's output in `log`, when it fails.
bool makeMedia(const QString& path, const MediaSpec& spec, QString* log = nullptr);

// A movie as a recording killed in the middle of a fragment leaves it: made
// as makeMedia does (with the folders on the way), in fragments of a second
// unless `spec` names another length, then cut off after `keptFraction` of
// its bytes.
bool makeCutOffMovie(const QString& path, MediaSpec spec, double keptFraction = 0.8, QString* log = nullptr);

} // namespace vdtest
