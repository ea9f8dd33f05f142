#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUuid>

namespace app {

// The AirPlay recorder's rules that need no window: the size a recording is
// made at and the names of its files. Pure functions, any thread, except
// files() (it creates the cache folders).
namespace AirRecordingRules {

// The recording's picture clock: slots of 1/20 s.
inline constexpr int kFramesPerSecond = 20;

// The picture size recorded for a sender's `videoSize` (1280 × 960 while
// none is known): its short side scaled to 1080 ("1080P", quality 1) or 720
// ("720P", quality 2) with the aspect kept, but never enlarged.
QSize recordedSize(QSizeF videoSize, int exportQuality);

// "<UUID in upper case>-<whole seconds since 1970>".
QString recordingName(const QUuid& uuid, qint64 secondsSince1970);

// Where one recording is written: the movie in the video cache folder, the
// sound's base path (whose segments are numbered from it) in the audio
// cache folder, both named `name`. Creates both folders.
struct Files
{
    QString videoPath;
    QString audioBasePath;
};
// "mp4" for the MP4 file type setting (0), "mov" for any other.
Files files(const QString& name, int recordFileType);

// Segment `index` of the sound: "N-0.wav", "N-1.wav"... for the base "N.wav".
QString segmentPath(const QString& audioBasePath, qsizetype index);
// The merged sound beside the first segment: "N-0-final.m4a", or the next
// free name when that is taken.
QString mergedPath(const QString& firstSegmentPath);

} // namespace AirRecordingRules

} // namespace app
