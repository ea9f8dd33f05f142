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
    // What the file was named with; the writer is made then.
    QString gifPath;
    unsigned namedCount = 0;
    bool named = false;
    bool saved = false;
    std::weak_ptr<GifConversionDelegate> delegate;
    std::optional<platform::Error> lastError;

    // Frames are encoded as they come, in order, one at a time.
    std::mutex writing;
    std::unique_ptr<platform::media::GifWriter> writer;
    bool framesAdded = false;

    // With `writing` held. Without a name there is no file to write: the
    // writer then refuses the first frame, or the save, saying why.
    platform::media::GifWriter& ensureWriter()
    {
        if (!writer)
            writer = std::make_unique<platform::media::GifWriter>(QString());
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

unsigned GifConversion::loopCount() const
{
    std::lock_guard lock(d->mutex);
    return d->loopCount;
}

void GifConversion::setCount(unsigned count)
{
    std::lock_guard lock(d->mutex);
    d->count = count;
}

unsigned GifConversion::count() const
{
    std::lock_guard lock(d->mutex);
    return d->named ? d->namedCount : d->count;
}

void GifConversion::setGifURL(const QUrl& url)
{
    setGifPath(url.isLocalFile() ? url.toLocalFile() : QString());
}

void GifConversion::setGifPath(const QString& path)
{
    std::lock_guard writing(d->writing);
    // A file being written keeps its name.
    if (d->framesAdded)
        return;
    std::lock_guard lock(d->mutex);
    d->gifPath = path;
    d->namedCount = d->count;
    d->named = true;
    d->writer = std::make_unique<platform::media::GifWriter>(path, d->loopCount);
}

QString GifConversion::gifPath() const
{
    std::lock_guard lock(d->mutex);
    return d->gifPath;
}

void GifConversion::setDelegate(const std::weak_ptr<GifConversionDelegate>& delegate)
{
    std::lock_guard lock(d->mutex);
    d->delegate = delegate;
}

std::shared_ptr<GifConversionDelegate> GifConversion::delegate() const
{
    std::lock_guard lock(d->mutex);
    return d->delegate.lock();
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
    d->framesAdded = true;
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

void GifConversion::saveGif()
{
    saveWithComplention({});
    if (const std::shared_ptr<GifConversionDelegate> told = delegate())
        told->conversionFinished();
}

std::optional<platform::Error> GifConversion::lastError() const
{
    std::lock_guard lock(d->mutex);
    return d->lastError;
}

} // namespace app
