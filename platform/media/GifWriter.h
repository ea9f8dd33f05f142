#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QString>

#include <memory>

namespace platform::media {

// Writes an animated GIF with FFmpeg's GIF encoder, one frame at a time. Each
// frame gets its own palette of up to 256 colours (error-diffusion dithered)
// and its own display time; every frame takes the size of the first one.
// The first palette is the file's global colour table, and no frame has a
// transparent colour.
//
// The GIF is written to a temporary file beside `path` and moved into place
// by a successful finish() only: a failed or abandoned GIF leaves nothing
// behind, and a file already at the path is replaced by a finished one only.
//
// Lifecycle: construct, addFrame() for each frame in display order, then
// finish() once. The first failure stops the writer; later calls answer false
// with it. Not thread-safe: use a writer from one thread at a time.
class GifWriter
{
public:
    // `loopCount` 0 repeats for ever; n plays the animation n + 1 times.
    explicit GifWriter(const QString& path, unsigned loopCount = 0);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    QString path() const;
    // Appends a frame shown for `delay` seconds (at least 1/100 s, the
    // format's unit); one of another size is scaled to the first frame's
    // size. A null image is refused and leaves the GIF as it was.
    bool addFrame(const QImage& image, double delay, Error* error = nullptr);
    bool addFrame(const PixelBufferPtr& picture, double delay, Error* error = nullptr);
    // Ends the animation and moves the file into place. A GIF without frames
    // is an error.
    bool finish(Error* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform::media
