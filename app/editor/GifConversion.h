#pragma once

#include "platform/foundation/Error.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace app {

// Told when a GIF writer has saved its file (GifConversion::saveGif).
class GifConversionDelegate
{
public:
    virtual ~GifConversionDelegate() = default;
    virtual void conversionFinished() {}
};

// Writes an animated GIF, one frame at a time. Each frame keeps its own
// display time and its own palette (up to 256 colours, dithered); every frame
// takes the size of the first one. The file is written beside its final path
// and renamed into place when complete, so a failed save never leaves half a
// GIF, and a file already at the path is replaced only by a finished one.
//
// Use: setLoopCount, setCount, then setGifURL (or setGifPath), which fixes
// both for the file; then addImageToGif for each frame (from any thread, one
// at a time in frame order), then saveWithComplention or saveGif once.
// Frames added after the save are ignored. The object may be destroyed once
// the completion has run.
class GifConversion
{
public:
    GifConversion();
    ~GifConversion();
    GifConversion(const GifConversion&) = delete;
    GifConversion& operator=(const GifConversion&) = delete;

    // 0 repeats for ever (the default); n plays the animation n + 1 times.
    // Set before the file is named: later values do not reach the file.
    void setLoopCount(unsigned loopCount);
    unsigned loopCount() const;
    // The frames expected (a hint; a different number is written as given).
    // Set before the file is named, like the loop count.
    void setCount(unsigned count);
    unsigned count() const;
    // Names the output file, once; the loop count and count set by then are
    // the file's. A URL that is no local file gets no GIF: the save reports
    // why.
    void setGifURL(const QUrl& url);
    void setGifPath(const QString& path);
    QString gifPath() const;

    // Told by saveGif; held without being owned.
    void setDelegate(const std::weak_ptr<GifConversionDelegate>& delegate);
    std::shared_ptr<GifConversionDelegate> delegate() const;

    // Appends a frame shown for `delay` seconds (at least 1/100 s, the
    // format's unit). Thread-safe. A null image is ignored.
    void addImageToGif(const QImage& image, double delay);
    // Writes the file, then calls `completion` on the calling thread. The
    // outcome is in lastError().
    void saveWithComplention(const std::function<void()>& completion);
    // Writes the file, then tells the delegate, on the calling thread.
    void saveGif();

    // Why the last save failed; none after a successful one.
    std::optional<platform::Error> lastError() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace app
