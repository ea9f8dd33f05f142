#include "engine/decode/QVThumbnailGeneral.h"

#include "engine/decode/QVAVFrameConvert.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/decode/VideoDecode.h"
#include "engine/model/QVVideoGeneral.h"
#include "platform/foundation/Dispatch.h"

#include <QFileInfo>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace engine {

namespace {

// The decoder's sound settings when it opens a file for pictures only.
constexpr int kThumbnailAudioChannels = 1;
constexpr int kThumbnailAudioSampleRate = 44100;

QVFramePtr thumbnailFrameFromRecord(AVFrameData record, const QSizeF& size)
{
    auto frame = std::make_shared<QVFrame>();
    frame->setPosition(record.displayTime);
    if (record.kind == AVFrameData::PixelBufferPicture) {
        const int orientation = QVAVFrameConvert::fetchOrientatationFromFrameData(record);
        QImage picture = record.pixelBuffer ? record.pixelBuffer->toImage() : QImage();
        if (!picture.isNull() && !size.isEmpty())
            picture = picture.scaled(size.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        frame->setContent(QVVideoGeneral::rotateImage(picture, orientation, true));
    } else {
        frame->setContent(QVAVFrameConvert::imageFromFrameData(record));
    }
    return frame;
}

} // namespace

// The decoder and the queue its fetches run on, shared with the fetches so
// that they outlive a generator destroyed while they run.
struct QVThumbnailGeneral::DecoderPath
{
    std::mutex decoderMutex; // one reader of the decoder at a time
    VideoDecode decoder;
    platform::DispatchQueuePtr queue =
        platform::Dispatch::createSerial(QStringLiteral("fetch_thumail_image"));
    // Fetches are numbered as they are asked for; cancel() stops those below
    // the number it sets.
    std::atomic<std::uint64_t> nextFetch{0};
    std::atomic<std::uint64_t> cancelledBelow{0};

    ~DecoderPath() { decoder.close(); }

    QVFramePtr frameAt(double seconds, const QSizeF& size, bool accurate)
    {
        const std::lock_guard lock(decoderMutex);
        decoder.setOutputSize({float(size.width()), float(size.height())});
        decoder.seekUnlessStopped(accurate, float(seconds));
        if (accurate) {
            // A seek keeps the picture it holds for a target near it, which
            // need not be the frame at the time.
            decoder.seekAndDecode(float(seconds));
            // A fetch at a list of times takes the frame after the one at each.
            decoder.readNextFrame();
        }
        return thumbnailFrameFromRecord(decoder.currentRGBFrame(), size);
    }
};

std::unique_ptr<QVThumbnailGeneral> QVThumbnailGeneral::initWithFilePath(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    return std::unique_ptr<QVThumbnailGeneral>(new QVThumbnailGeneral(path));
}

QVThumbnailGeneral::QVThumbnailGeneral(const QString& path)
    : m_filePath(path), m_player(QVAVPlayer::create(path))
{
    if (m_player) {
        m_fps = m_player->fps();
        m_videoSize = m_player->videoSize();
        m_duration = m_player->duration();
        return;
    }
    auto decoderPath = std::make_shared<DecoderPath>();
    if (!decoderPath->decoder.openFile(path, kThumbnailAudioChannels, kThumbnailAudioSampleRate))
        return;
    m_fps = decoderPath->decoder.frameRate();
    const QVSize size = decoderPath->decoder.videoSize();
    m_videoSize = QSizeF(size.width, size.height);
    m_duration = decoderPath->decoder.duration();
    m_decoderPath = std::move(decoderPath);
}

QVThumbnailGeneral::~QVThumbnailGeneral() = default;

bool QVThumbnailGeneral::canFetch() const
{
    return m_player || m_decoderPath;
}

QSizeF QVThumbnailGeneral::fittedSize(const QSizeF& videoSize, const QSizeF& wanted)
{
    if (videoSize.isEmpty())
        return {};
    const float scale =
        std::min(float(wanted.width() / videoSize.width()), float(wanted.height() / videoSize.height()));
    const double width = videoSize.width() * double(scale);
    const double height = videoSize.height() * double(scale);
    return QSizeF(width + 16 - std::fmod(width, 16.0), 2 * std::trunc(height * 0.5));
}

void QVThumbnailGeneral::setSize(const QSizeF& wanted)
{
    m_size = fittedSize(m_videoSize, wanted);
}

QList<double> QVThumbnailGeneral::timesInRange(const TimeRange& range, float step)
{
    const float end = float(range.end);
    QList<double> times;
    float t = float(range.start);
    if (!(step > 0) || !std::isfinite(step)) {
        if (t <= end)
            times.push_back(t);
        return times;
    }
    for (; t <= end; t += step) {
        times.push_back(t);
        // A step too small to move t any more ends the list.
        if (t + step == t)
            break;
    }
    return times;
}

void QVThumbnailGeneral::fetchThumbnailImagesWithTimeRange(const TimeRange& range, CompleteHandler complete)
{
    fetchThumbnailImagesWithRange(range, 1.0f / m_fps, std::move(complete), {}, {});
}

void QVThumbnailGeneral::fetchThumbnailImagesWithTimeRange(const TimeRange& range, int totalNumber,
                                                           CompleteHandler complete)
{
    const float step = float(range.end - range.start) / float(totalNumber);
    fetchThumbnailImagesWithRange(range, step, std::move(complete), {}, {});
}

void QVThumbnailGeneral::fetchThumbnailImagesWithTimeRange(const TimeRange& range, float rate,
                                                           CompleteHandler complete)
{
    fetchThumbnailImagesWithRange(range, rate, std::move(complete), {}, {});
}

void QVThumbnailGeneral::fetchThumbnailImagesWithTimeRange(const TimeRange& range, int totalNumber,
                                                           ImageHandler image, FinishedHandler finished)
{
    const float length = float(range.end - range.start);
    const float step = totalNumber < 2 ? length : length / float(totalNumber - 1);
    fetchThumbnailImagesWithRange(range, step, {}, std::move(image), std::move(finished));
}

void QVThumbnailGeneral::fetchThumbnailImagesWithTimeRange(const TimeRange& range, ImageHandler image,
                                                           FinishedHandler finished)
{
    fetchThumbnailImagesWithRange(range, 1.0f / m_fps, {}, std::move(image), std::move(finished));
}

void QVThumbnailGeneral::fetchThumbnailImagesWithTimeRange(const TimeRange& range, float rate,
                                                           ImageHandler image, FinishedHandler finished)
{
    fetchThumbnailImagesWithRange(range, rate, {}, std::move(image), std::move(finished));
}

void QVThumbnailGeneral::fetchThumbnailImagesWithRange(const TimeRange& range, float rate,
                                                       CompleteHandler complete, ImageHandler image,
                                                       FinishedHandler finished)
{
    fetchThumbnailImagesWithTimesArray(timesInRange(range, rate), std::move(complete), std::move(image),
                                       std::move(finished));
}

void QVThumbnailGeneral::fetchThumbnailImageWithTimesArray(const QList<double>& times,
                                                           CompleteHandler complete)
{
    fetchThumbnailImagesWithTimesArray(times, std::move(complete), {}, {});
}

void QVThumbnailGeneral::fetchThumbnailImagesWithTimesArray(const QList<double>& times, ImageHandler image,
                                                            FinishedHandler finished)
{
    fetchThumbnailImagesWithTimesArray(times, {}, std::move(image), std::move(finished));
}

void QVThumbnailGeneral::fetchThumbnailImagesWithTimesArray(const QList<double>& times,
                                                            CompleteHandler complete, ImageHandler image,
                                                            FinishedHandler finished)
{
    if (m_player) {
        fetchThroughPlayer(times, std::move(complete), std::move(image), std::move(finished));
        return;
    }
    if (!m_decoderPath)
        return;
    const std::shared_ptr<DecoderPath> path = m_decoderPath;
    const std::uint64_t fetch = path->nextFetch++;
    path->queue->async([path, fetch, times, size = m_size, complete = std::move(complete),
                        image = std::move(image), finished = std::move(finished)] {
        QList<QVFramePtr> frames;
        for (const double t : times) {
            if (fetch < path->cancelledBelow)
                break;
            QVFramePtr frame = path->frameAt(t, size, true);
            frame->setPosition(t);
            if (complete)
                frames.push_back(frame);
            if (image)
                platform::Dispatch::async([image, frame] { image(frame); });
        }
        platform::Dispatch::async([complete, finished, frames = std::move(frames)] {
            if (complete)
                complete(frames);
            if (finished)
                finished();
        });
    });
}

void QVThumbnailGeneral::fetchThroughPlayer(const QList<double>& times, CompleteHandler complete,
                                            ImageHandler image, FinishedHandler finished)
{
    using platform::Dispatch;
    // The player answers on its generator's thread, in the order of the
    // times: queued on the main queue in that order, they keep it.
    QVAVPlayer::ThumbnailsCompletion onComplete;
    if (complete)
        onComplete = [complete](const QList<QVFramePtr>& frames) {
            Dispatch::async([complete, frames] { complete(frames); });
        };
    QVAVPlayer::FrameHandler onImage;
    if (image)
        onImage = [image](const QVFramePtr& frame) {
            Dispatch::async([image, frame] { image(frame); });
        };
    QVAVPlayer::FinishedHandler onFinished;
    if (finished)
        onFinished = [finished] {
            Dispatch::async(finished);
        };
    m_player->setOutputSize(m_size);
    m_player->fetchThumbnailImageWithTimes(times, std::move(onComplete), std::move(onImage),
                                           std::move(onFinished));
}

QImage QVThumbnailGeneral::fetchThumbnailImageAtTime(double seconds)
{
    if (m_player) {
        // The exact-time generator's picture: a seek would start the whole
        // player, sound output included, for one still.
        m_player->setOutputSize(m_size);
        const QVFramePtr frame = m_player->fetchImageFrameAtTime(seconds);
        return frame ? frame->content() : QImage();
    }
    if (!m_decoderPath)
        return {};
    return m_decoderPath->frameAt(seconds, m_size, false)->content();
}

QVFramePtr QVThumbnailGeneral::generateFrameWithFrameData(AVFrameData record) const
{
    return thumbnailFrameFromRecord(std::move(record), m_size);
}

void QVThumbnailGeneral::cancel()
{
    if (m_player)
        m_player->canelFetchThumbnailImage();
    else if (m_decoderPath)
        m_decoderPath->cancelledBelow = m_decoderPath->nextFetch.load();
}

} // namespace engine
