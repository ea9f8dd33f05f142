#pragma once

#include "platform/media/CaptureDevice.h"

#include <QList>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

namespace app {

// The quality rules of the screen recorder: what a quality choice, a
// compression level and a frame rate turn into. Pure functions, thread-safe.
namespace RecordingQuality {

struct Target
{
    QSize box;               // the largest picture the recording may have
    bool sourceSize = false; // quality 0: the source's own size
    QString preset;          // the session preset
};

// Quality 0 "4K" (the source size), 1 "1080P", anything else "720P".
// `inputSize` is the display or area, `deviceSize` a device's picture; both
// may be empty. `acceptsPreset` tells which presets the session can take
// (the 720p ladder picks the first it accepts).
Target target(int quality, QSize inputSize, QSize deviceSize,
              const std::function<bool(const QString& preset)>& acceptsPreset = {});

// Bits per second per pixel of the box (× 1.2 for the source size).
double bitRateFactor(int compressLevel, bool sourceSize);
int maxKeyFrameInterval(int compressLevel);
qint64 averageBitRate(QSize box, int compressLevel, bool sourceSize);

// Portrait and square sources get a portrait box.
QSize orientedBox(QSize box, QSize source);

// A camera's picture in the file: its own size, shrunk to fit the box with
// its aspect kept (even sides) and never enlarged; the box for an unknown
// source size.
QSize cameraSize(QSize box, QSize source);

// The format a camera session opens for `box` and `fps`: of the formats
// whose picture fits the box (either way round; all of them when none
// does, and then the smallest picture), those that reach the rate (within
// half a frame a second), or else those of the highest rate; of these the
// largest picture, and at one size the one listed last (listings put the
// format a device serves best last). -1 for no formats.
int cameraFormatIndex(const QList<platform::media::CaptureDeviceFormat>& formats, QSize box, double fps);

// Window capture: the short side is capped at 4320 / 1080 / 720 by quality;
// a picture that would grow keeps its own size. `keepBestResolution` is
// cleared when half the source width still exceeds 0.8 of the box width.
struct WindowBox
{
    QSize box;
    bool keepBestResolution = true;
};
WindowBox windowBox(QSize imageSize, int quality, bool needBestResolution);

// Whether a machine whose product name reads `productName` counts as fast
// enough for the full presets with an external device. Linux machines have
// no such model names, so an empty name answers true.
bool useHignQuality(const QString& productName);

} // namespace RecordingQuality

} // namespace app
