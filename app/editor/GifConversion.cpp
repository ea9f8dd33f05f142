#include "app/editor/GifConversion.h"

#include "platform/media/GifWriter.h"

#include <QLoggingCategory>

#include <mutex>

namespace app {

Q_LOGGING_CATEGORY(lcGif, "vd.editor.gif")

struct GifConversion::State
{
    mutable std::mutex mutex;
    unsigned loopCount = 0;
    unsigned count = 0;
    QString gifPath;
    bool saved = false;
    std::optional<platform::Error> lastError;

    // Frames are encoded as they come, in order, one at a time; the writer is
    // made for the first frame (or for the save, when there was none).
    std::mutex writing;
    std::unique_ptr<platform::media::GifWriter> writer;

    // With `writing` held.
    platform::media::GifWriter& ensureWriter()
    {
        if (!writer) {
            std::lock_guard lock(mutex);
            writer = std::make_unique<platform::media::GifWriter>(gifPath, loopCount);
        }
        return *writer;
    }
};

GifConversion::GifConversion() : d(std::make_unique<State>()) {}

GifConversion::~GifConversion() = default;

void GifConversion::setLoopCount(unsigned loopCount)
{
    std::lock_guard lock(d->mutex);
    d->loopCount = loopCount;
}

void GifConversion::setCount(unsigned count)
{
    std::lock_guard lock(d->mutex);
    d->count = count;
}

unsigned GifConversion::count() const
{
    std::lock_guard lock(d->mutex);
    return d->count;
}

void GifConversion::setGifPath(const QString& path)
{
    std::lock_guard lock(d->mutex);
    d->gifPath = path;
}

QString GifConversion::gifPath() const
{
    std::lock_guard lock(d->mutex);
    return d->gifPath;
}

void GifConversion::addImageToGif(const QImage& image, double delay)
{
    if (image.isNull())
        return;
    std::lock_guard writing(d->writing);
    {
        std::lock_guard lock(d->mutex);
        if (d->saved)
            return;
    }
    // A failure stays with the writer, which reports it when saving.
    d->ensureWriter().addFrame(image, delay);
}

void GifConversion::saveWithComplention(const std::function<void()>& completion)
{
    std::optional<platform::Error> error;
    {
        std::lock_guard writing(d->writing);
        {
            std::lock_guard lock(d->mutex);
            d->saved = true;
        }
        platform::media::GifWriter& writer = d->ensureWriter();
        platform::Error failure;
        if (!writer.finish(&failure)) {
            qCWarning(lcGif).noquote() << "cannot write" << writer.path() << ":" << failure.message();
            error = std::move(failure);
        }
    }
    {
        std::lock_guard lock(d->mutex);
        d->lastError = std::move(error);
    }
    if (completion)
        completion();
}

std::optional<platform::Error> GifConversion::lastError() const
{
    std::lock_guard lock(d->mutex);
    return d->lastError;
}

} // namespace app
