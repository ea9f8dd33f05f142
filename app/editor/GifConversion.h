#pragma once

#include "platform/foundation/Error.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace app {

// Writes an animated GIF, one frame at a time. Each frame keeps its own
// display time and its own palette (up to 256 colours, dithered); every frame
// takes the size of the first one. The file is written beside its final path
// and renamed into place when complete, so a failed save never leaves half a
// GIF, and a file already at the path is replaced only by a finished one.
//
// Use: setLoopCount, setCount, setGifPath, then addImageToGif for each frame
// (from any thread, one at a time in frame order), then saveWithComplention
// once. Frames are encoded as they arrive, so the loop count and path are
// those set before the first frame. Frames added after the save are ignored.
// The object may be destroyed once the completion has run.
class GifConversion
{
public:
    GifConversion();
    ~GifConversion();
    GifConversion(const GifConversion&) = delete;
    GifConversion& operator=(const GifConversion&) = delete;

    // 0 repeats for ever (the default); n plays the animation n + 1 times.
    void setLoopCount(unsigned loopCount);
    // The frames expected (a hint; a different number is written as given).
    void setCount(unsigned count);
    unsigned count() const;
    void setGifPath(const QString& path);
    QString gifPath() const;

    // Appends a frame shown for `delay` seconds (at least 1/100 s, the
    // format's unit). Thread-safe. A null image is ignored.
    void addImageToGif(const QImage& image, double delay);
    // Writes the file, then calls `completion` on the calling thread. The
    // outcome is in lastError().
    void saveWithComplention(const std::function<void()>& completion);

    // Why the last save failed; none after a successful one.
    std::optional<platform::Error> lastError() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace app
