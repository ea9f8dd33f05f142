#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace engine {

// The frames of a GIF file and their delays, read from the file's own blocks:
// every image descriptor is a frame, and the graphic control extension in
// front of it (if any) gives its delay in hundredths of a second.
//
// `delay` is the delay as stored; `clampedDelay` is what players use, where a
// stored delay of 0.01 s or less means the default 0.1 s. A frame without a
// graphic control extension has no delay (0). Thread-safe.
struct GifFrameDelay
{
    bool hasControlExtension = false;
    double delay = 0;
    double clampedDelay = 0;
};

// The frames in file order; no value for data that is not a GIF. A file cut
// short gives the frames whose descriptors were read whole.
std::optional<QList<GifFrameDelay>> gifFrameDelays(const QByteArray& data);
std::optional<QList<GifFrameDelay>> gifFrameDelaysOfFile(const QString& path);

} // namespace engine
