#include "app/library/GifMaking.h"

#include "app/editor/GifConversion.h"
#include "app/library/GifOptions.h"
#include "app/library/VideoDecoder.h"
#include "engine/decode/QVThumbnailGeneral.h"
#include "platform/foundation/Dispatch.h"

#include <QLoggingCategory>

#include <algorithm>
#include <memory>

namespace app {

Q_LOGGING_CATEGORY(lcGifMaking, "vd.library.gif")

namespace {

// Frames asked of a source at a time, and the batches of thumbnails asked for
// ahead: with the next batch waiting, the generator never runs dry between
// them.
constexpr qsizetype kGifFrameBatch = 10;
constexpr int kGifBatchesAhead = 2;

// Frame i stands for the moment i / fps, the end at most.
QList<double> gifFrameTimes(unsigned count, unsigned fps, double end)
{
    QList<double> times;
    times.reserve(qsizetype(count));
    for (unsigned i = 0; i < count; ++i)
        times << std::min(double(i) * (1.0 / double(fps)), end);
    return times;
}

// One job's state. The frames arrive one at a time on the source's thread;
// the writer is touched from another thread only once the last frame is in.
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
            if (progress) {
                const float fraction = float(added) / float(std::max(count, 1u));
                platform::Dispatch::async([progress = progress, fraction] { progress(fraction); });
            }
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

// The frames of one job from the frame decoder, a batch at a time: the next
// is asked for by the last delivery of the one before, on the decoder's
// delivery thread, so that no more than one batch of pictures is in flight.
struct GifDecoderBatches
{
    std::shared_ptr<VideoDecoder> decoder;
    QList<double> times;
    QSizeF maximumSize;
    // The frames of the batches delivered whole.
    qsizetype delivered = 0;
    GifMaking::FrameHandler frame;
    GifMaking::FramesFinished finished;

    void fetchNext(const std::shared_ptr<GifDecoderBatches>& self)
    {
        if (delivered >= times.size()) {
            // Let go of the decoder off its own thread, which it waits for.
            platform::Dispatch::global()->async([decoder = std::move(decoder)] {});
            finished();
            return;
        }
        const QList<double> batch = times.mid(delivered, kGifFrameBatch);
        decoder->asyncFetchImageWithtimes(
            batch, maximumSize,
            [self, last = batch.size() - 1](qint64 index, const QImage& image,
                                             const std::optional<platform::Error>&, float) {
                self->frame(image);
                if (index == last) {
                    self->delivered += last + 1;
                    self->fetchNext(self);
                }
            });
    }
};

// The frames of one job from the thumbnails, fetched a batch at a time on
// the main thread.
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
    if (job.fps == 0)
        return false;
    const unsigned count = GifOptions::frameCount(job.fps, job.duration);
    if (job.frameSource == FrameSource::Decoder) {
        if (std::shared_ptr<VideoDecoder> decoder = VideoDecoder::decoderWithVideoPath(job.videoPath)) {
            auto batches = std::make_shared<GifDecoderBatches>();
            batches->times = gifFrameTimes(count, job.fps, decoder->duration());
            batches->decoder = std::move(decoder);
            batches->maximumSize = job.exportSize;
            batches->frame = std::move(frame);
            batches->finished = std::move(finished);
            batches->fetchNext(batches);
            return true;
        }
    }
    std::shared_ptr<engine::QVThumbnailGeneral> generator = engine::QVThumbnailGeneral::initWithFilePath(job.videoPath);
    if (!generator || !generator->canFetch())
        return false;
    // The generator fits the chosen size to the video; the frames are
    // taken at half as much again, within the video's own size.
    generator->setSize(job.exportSize);
    const QSizeF fitted = generator->size();
    generator->setSize(QSizeF(std::min(1.5 * fitted.width(), job.videoSize.width()),
                              std::min(1.5 * fitted.height(), job.videoSize.height())));
    // Asked for in batches, a few ahead of the frames handed over: a long
    // video's frames would not fit in memory together.
    auto batches = std::make_shared<GifFrameBatches>();
    batches->generator = std::move(generator);
    batches->times = gifFrameTimes(count, job.fps, job.duration);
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
