#include "engine/decode/PixelBufferTools.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/model/QVVideoGeneral.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaPlayer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using platform::media::ImageGenerator;

// Before this, while the video output has nothing new, a picture a little
// in stands in for the first one.
constexpr double kNearStart = 0.001;
constexpr double kStandInForStart = 0.1;

// `seconds` truncated to a grid of `perSecond` steps, as the platform's time
// values of that scale hold it.
double onTimeGrid(double seconds, double perSecond)
{
    return std::trunc(seconds * perSecond) / perSecond;
}

} // namespace

ImageGenerator& QVAVPlayer::imageGenerator()
{
    std::lock_guard guard(m_imageGeneratorLock);
    if (!m_imageGenerator) {
        m_imageGenerator = std::make_unique<ImageGenerator>(m_filePath);
        m_imageGenerator->setRequestedTimeToleranceBefore(0);
        m_imageGenerator->setRequestedTimeToleranceAfter(0);
    }
    // The generator's pictures come as stored and are turned upright here:
    // for quarter turns the output size bounds them turned back.
    const bool quarterTurn = m_orientation == 3 || m_orientation == 4;
    m_imageGenerator->setMaximumSize(quarterTurn ? m_outputSize.transposed().toSize() : m_outputSize.toSize());
    return *m_imageGenerator;
}

QVFramePtr QVAVPlayer::videoOutputFrame(double time)
{
    if (!m_player)
        return nullptr;
    const platform::media::PixelBufferPtr buffer = m_player->copyPixelBufferForItemTime(time);
    if (!buffer || buffer->width() == 0 || buffer->height() == 0)
        return nullptr;
    return pictureFrame(buffer);
}

std::shared_ptr<QVPixelBufferFrame> QVAVPlayer::pictureFrame(const platform::media::PixelBufferPtr& buffer) const
{
    auto frame = std::make_shared<QVPixelBufferFrame>();
    frame->setPixelBuffer(buffer);
    frame->setPosition(currentTime());
    frame->setDuration(m_fps > 0 ? 1.0 / m_fps : 0);
    frame->setWidth(float(buffer->width()));
    frame->setHeight(float(buffer->height()));
    frame->setOrientation(m_orientation);
    return frame;
}

QVFramePtr QVAVPlayer::getFrameAtTime(double time)
{
    if (time < kNearStart && !(m_player && m_player->hasNewPixelBufferForItemTime(time)))
        time = kStandInForStart;
    if (QVFramePtr frame = videoOutputFrame(time))
        return frame;
    return fetchImageFrameAtTime(time);
}

QVFramePtr QVAVPlayer::currentFrame()
{
    return getFrameAtTime(currentTime());
}

QImage QVAVPlayer::currentImage()
{
    const QVFramePtr frame = currentFrame();
    if (!frame)
        return {};
    if (const auto* pictureFrame = dynamic_cast<const QVPixelBufferFrame*>(frame.get())) {
        if (!pictureFrame->pixelBuffer())
            return {};
        return QVVideoGeneral::rotateImage(pictureFrame->pixelBuffer()->toImage(), m_orientation, false);
    }
    return frame->content();
}

QVFramePtr QVAVPlayer::fetchImageFrameAtTime(double time)
{
    const double capped = onTimeGrid(std::min(time, double(m_duration)), 1000);
    const QImage image = imageGenerator().copyImageAtTime(capped);
    if (image.isNull())
        return nullptr;
    QVFramePtr frame = frameWithImage(image);
    if (frame)
        frame->setPosition(capped);
    return frame;
}

void QVAVPlayer::asyncFetchImageFrameAtTime(double time, FrameHandler handler)
{
    imageGenerator().generateImagesAsynchronously(
        {time}, [weak = weak_from_this(), handler](double requested, const QImage& image, double,
                                                   ImageGenerator::Result result, const platform::Error&) {
            const std::shared_ptr<QVAVPlayer> wrapper = weak.lock();
            if (result != ImageGenerator::Result::Succeeded || !wrapper) {
                if (handler)
                    handler(nullptr);
                return;
            }
            QVFramePtr frame = wrapper->frameWithImage(image);
            if (frame)
                frame->setPosition(requested);
            platform::Dispatch::main()->async([handler, frame] {
                if (handler)
                    handler(frame);
            });
        });
}

QVFramePtr QVAVPlayer::frameWithImage(const QImage& image)
{
    const QImage upright = QVVideoGeneral::rotateImage(image, m_orientation, true);
    if (upright.width() == 0 || upright.height() == 0)
        return nullptr;
    const platform::media::PixelBufferPtr buffer = PixelBufferTools::pixelBufferFromImage(upright);
    if (!buffer)
        return nullptr;
    const std::shared_ptr<QVPixelBufferFrame> frame = pictureFrame(buffer);
    frame->setContent(upright);
    frame->setType(QVFrame::ImagePixelBuffer);
    return frame;
}

void QVAVPlayer::seekPlayerTime(double time, bool isAccurate, SeekCompletion completion)
{
    if (isAccurate)
        player().seek(time, 0, 0, std::move(completion));
    else
        player().seek(time, platform::media::MediaPlayer::kDefaultTolerance,
                      platform::media::MediaPlayer::kDefaultTolerance, std::move(completion));
}

QVFramePtr QVAVPlayer::seekToTime(double seconds)
{
    const double time = onTimeGrid(seconds, 1000);
    seekPlayerTime(time, false, {});
    return getFrameAtTime(time);
}

void QVAVPlayer::getVideoFrameAtTime(double time, bool isAccurate, bool, FrameHandler handler)
{
    seekPlayerTime(time, isAccurate, [weak = weak_from_this(), time, handler](bool finished) {
        const std::shared_ptr<QVAVPlayer> wrapper = weak.lock();
        if (finished && handler && wrapper)
            handler(wrapper->getFrameAtTime(time));
    });
}

void QVAVPlayer::fetchFrameAtTime(double seconds, bool isAccurate, bool isAsync, FrameHandler handler)
{
    const double time = onTimeGrid(seconds, 10000);
    // Through the one queue either way: a seek asked for now must not be
    // overtaken by one asked for earlier that has yet to start.
    if (!isAsync) {
        m_seekQueue->sync([&] { getVideoFrameAtTime(time, isAccurate, isAsync, std::move(handler)); });
        return;
    }
    m_seekQueue->async([weak = weak_from_this(), time, isAccurate, isAsync, handler] {
        if (const std::shared_ptr<QVAVPlayer> wrapper = weak.lock())
            wrapper->getVideoFrameAtTime(time, isAccurate, isAsync, handler);
    });
}

void QVAVPlayer::fetchThumbnailImageWithTimes(const QList<double>& times, ThumbnailsCompletion completion,
                                              FrameHandler imageHandler, FinishedHandler finishedHandler)
{
    if (times.isEmpty()) {
        if (completion)
            completion({});
        if (finishedHandler)
            finishedHandler();
        return;
    }
    ImageGenerator& generator = imageGenerator();
    generator.setApertureMode(ImageGenerator::ApertureMode::CleanAperture);
    QList<double> requested;
    for (double time : times)
        requested.append(onTimeGrid(time, 1000));

    // Shared by the completions, which run one after another on the
    // generator's thread; the last one hands everything over.
    struct Collected
    {
        QList<QVFramePtr> frames;
        qsizetype received = 0;
        qsizetype expected = 0;
    };
    auto collected = std::make_shared<Collected>();
    collected->expected = requested.size();
    generator.generateImagesAsynchronously(
        requested, [collected, orientation = m_orientation, completion, imageHandler,
                    finishedHandler](double time, const QImage& image, double, ImageGenerator::Result,
                                     const platform::Error&) {
            auto frame = std::make_shared<QVFrame>();
            frame->setPosition(time);
            if (!image.isNull())
                frame->setContent(QVVideoGeneral::rotateImage(image, orientation, true));
            if (imageHandler)
                imageHandler(frame);
            // Only a completion needs the pictures kept: a caller taking
            // them one by one may ask for thousands.
            if (completion)
                collected->frames.append(frame);
            if (++collected->received < collected->expected)
                return;
            std::stable_sort(collected->frames.begin(), collected->frames.end(),
                             [](const QVFramePtr& a, const QVFramePtr& b) { return a->position() < b->position(); });
            if (completion)
                completion(collected->frames);
            if (finishedHandler)
                finishedHandler();
        });
}

void QVAVPlayer::fetchThumbnailImageWithTimes(const QList<double>& times, FrameHandler imageHandler,
                                              FinishedHandler finishedHandler)
{
    fetchThumbnailImageWithTimes(times, {}, std::move(imageHandler), std::move(finishedHandler));
}

void QVAVPlayer::fetchThumbnailImageWithTimes(const QList<double>& times, ThumbnailsCompletion completion)
{
    fetchThumbnailImageWithTimes(times, std::move(completion), {}, {});
}

void QVAVPlayer::canelFetchThumbnailImage()
{
    std::lock_guard guard(m_imageGeneratorLock);
    if (m_imageGenerator)
        m_imageGenerator->cancelAllImageGeneration();
}

} // namespace engine
