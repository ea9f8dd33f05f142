#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/PixelBuffer.h"

#include <QSize>
#include <QString>

#include <memory>

namespace engine {

// The pictures of one movie clip for an export whose pictures need no
// composition: decoded on a thread of its own (the decoder itself on
// FFmpeg's frame threads), scaled on the CPU straight to the export size in
// the writers' pixel format (planar YUV 4:2:0), and kept a few pictures ahead
// of the export's frame loop, which takes them in time order.
//
// Pictures are handed out as the export's asset decoder hands out its own,
// so that both give the same picture for every step: see pictureForVideoTime.
//
// Lifecycle: open() (which starts the thread), pictureForVideoTime() from one
// thread (the frame loop), then destroy, which stops and joins the thread;
// it may be destroyed at any point. Not thread-safe beyond that.
class ExportClipPictures
{
public:
    // How the picture is shrunk or grown: a writer's own choice of filter.
    enum class Filter { Bicubic, FastBilinear };

    struct Options
    {
        QString path;
        // The export size: every picture comes at it, whatever its shape.
        QSize size;
        // Seconds of the file read, from `start` for `duration` seconds
        // (pictures that end by `start` or begin from the end on are skipped).
        double start = 0;
        double duration = 0;
        Filter filter = Filter::Bicubic;
    };

    // Null (with `error` set) when the file cannot be read, is of a family the
    // asset reader does not read, has no picture track, or shows its pictures
    // turned (the composition turns them; these would not be).
    static std::unique_ptr<ExportClipPictures> open(const Options& options, platform::Error* error = nullptr);
    ~ExportClipPictures();
    ExportClipPictures(const ExportClipPictures&) = delete;
    ExportClipPictures& operator=(const ExportClipPictures&) = delete;

    // The picture for `target` seconds of the file: the one handed out last
    // again while `target` is not later than its time, else the first
    // picture at or after `target` (earlier ones are passed over). Waits for
    // the decoding thread. Null when the pictures ran out before `target`.
    platform::media::PixelBufferPtr pictureForVideoTime(float target);

private:
    struct Decoding;
    ExportClipPictures() = default;

    std::unique_ptr<Decoding> d;
};

} // namespace engine
