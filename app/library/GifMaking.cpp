#include "app/library/GifMaking.h"

#include "app/editor/GifConversion.h"
#include "app/library/GifOptions.h"
#include "engine/decode/QVThumbnailGeneral.h"
#include "platform/foundation/Dispatch.h"

#include <QLoggingCategory>

#include <algorithm>
#include <memory>

namespace app {

Q_LOGGING_CATEGORY(lcGifMaking, "vd.library.gif")

namespace {

// Frames asked of the generator at a time, and the batches asked for ahead:
// with the next batch waiting, the generator never runs dry between them.
constexpr qsizetype kGifFrameBatch = 10;
constexpr int kGifBatchesAhead = 2;

// One job's state. The frames arrive on the main queue, so only the writer
// is touched from another thread, and only once the last frame is in.
struct GifMakingRun
{
    GifMaking::Job job;
    GifMaking::Progress progress;
    GifMaking::Completion completion;
    std::shared_ptr<GifConversion> writer;
    unsigned count = 0;
    unsigned added = 0;
    bool finishing = false;
    QImage last;

    void frame(const std::shared_ptr<GifMakingRun>& self, QImage image)
    {
        if (finishing)
            return;
        // A time the video has no picture for (its very end, say) holds the
        // picture before it, so the animation keeps its length.
        if (image.isNull())
            image = last;
        if (!image.isNull() && added < count) {
            last = image;
            writer->addImageToGif(image, 1.0 / double(job.fps));
            if (progress)
                progress(float(added) / float(std::max(count, 1u)));
            ++added;
            return;
        }
        if (added >= count)
            finish(self);
    }

    void finish(const std::shared_ptr<GifMakingRun>& self)
    {
        if (finishing)
            return;
        finishing = true;
        platform::Dispatch::global()->async([self] {
            self->writer->saveWithComplention([self] {
                const bool written = !self->writer->lastError().has_value();
                platform::Dispatch::async([self, written] {
                    if (!written)
                        qCWarning(lcGifMaking).noquote() << "the GIF was not written:" << self->job.gifPath;
                    if (self->completion)
                        self->completion(written);
                });
            });
        });
    }
};

// The frames of one job, fetched a batch at a time on the main thread.
struct GifFrameBatches
{
    std::shared_ptr<engine::QVThumbnailGeneral> generator;
    QList<double> times;
    qsizetype next = 0;
    int fetching = 0;
    GifMaking::FrameHandler frame;
    GifMaking::FramesFinished finished;

    void start(const std::shared_ptr<GifFrameBatches>& self)
    {
        for (int i = 0; i < kGifBatchesAhead; ++i)
            fetchNext(self);
    }

    void fetchNext(const std::shared_ptr<GifFrameBatches>& self)
    {
        if (next >= times.size()) {
            if (fetching > 0)
                return;
            // The generator goes on the main thread, after its last callback.
            generator.reset();
            finished();
            return;
        }
        const QList<double> batch = times.mid(next, kGifFrameBatch);
        next += batch.size();
        ++fetching;
        // The generator serves its fetches in the order asked, so the frames
        // of both batches come in order.
        generator->fetchThumbnailImagesWithTimesArray(
            batch, [self](const engine::QVFramePtr& made) { self->frame(made ? made->content() : QImage()); },
            [self] {
                --self->fetching;
                self->fetchNext(self);
            });
    }
};

} // namespace

bool GifMaking::fetchFrames(const Job& job, FrameHandler frame, FramesFinished finished)
{
    std::shared_ptr<engine::QVThumbnailGeneral> generator = engine::QVThumbnailGeneral::initWithFilePath(job.videoPath);
    if (!generator || !generator->canFetch() || job.fps == 0)
        return false;
    // The generator fits the chosen size to the video; the frames are
    // taken at half as much again, within the video's own size.
    generator->setSize(job.exportSize);
    const QSizeF fitted = generator->size();
    generator->setSize(QSizeF(std::min(1.5 * fitted.width(), job.videoSize.width()),
                              std::min(1.5 * fitted.height(), job.videoSize.height())));
    // Frame i is the picture at i / fps (the end at most), so that every
    // frame of the animation shows the moment it stands for.
    const unsigned count = GifOptions::frameCount(job.fps, job.duration);
    QList<double> times;
    times.reserve(qsizetype(count));
    for (unsigned i = 0; i < count; ++i)
        times << std::min(double(i) * (1.0 / double(job.fps)), double(job.duration));
    // Asked for in batches, a few ahead of the frames handed over: a long
    // video's frames would not fit in memory together.
    auto batches = std::make_shared<GifFrameBatches>();
    batches->generator = std::move(generator);
    batches->times = std::move(times);
    batches->frame = std::move(frame);
    batches->finished = std::move(finished);
    batches->start(batches);
    return true;
}

void GifMaking::start(const Job& job, Progress progress, Completion completion)
{
    auto run = std::make_shared<GifMakingRun>();
    run->job = job;
    run->progress = std::move(progress);
    run->completion = std::move(completion);
    run->count = GifOptions::frameCount(job.fps, job.duration);
    run->writer = std::make_shared<GifConversion>();
    run->writer->setLoopCount(0);
    run->writer->setCount(run->count);
    run->writer->setGifPath(job.gifPath);

    const bool fetching = fetchFrames(
        job, [run](const QImage& image) { run->frame(run, image); }, [run] { run->finish(run); });
    if (!fetching) {
        qCWarning(lcGifMaking).noquote() << "no frames can be read from" << job.videoPath;
        platform::Dispatch::async([run] {
            run->finishing = true;
            if (run->completion)
                run->completion(false);
        });
    }
}

} // namespace app
