#include "engine/export/QVQuickSingleFileConvert.h"

#include "engine/decode/AudioMerge.h"
#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/export/FFMpegCommandManager.h"
#include "engine/export/QVAssetWrite.h"
#include "engine/export/QVConvert.h"
#include "engine/model/QVSource.h"
#include "platform/foundation/Dispatch.h"

#include <QFileInfo>

#include <cmath>
#include <cstdlib>

namespace engine {

std::shared_ptr<QVQuickSingleFileConvert> QVQuickSingleFileConvert::initWithInputPath(const QString& path)
{
    auto convert = std::shared_ptr<QVQuickSingleFileConvert>(new QVQuickSingleFileConvert());
    convert->m_inputPath = path;
    return convert;
}

QSizeF QVQuickSingleFileConvert::fittedSize(QSizeF inputSize, QSizeF requestedSize)
{
    const double iw = inputSize.width();
    const double ih = inputSize.height();
    double ow = requestedSize.width();
    double oh = requestedSize.height();
    if (iw <= 0 || ih <= 0 || ow <= 0 || oh <= 0)
        return requestedSize;
    if (std::abs(float(iw / ih - ow / oh)) > 0.01f) {
        const float scale = float(std::min(ow / iw, oh / ih));
        ow = std::round(iw * scale);
        // Encoders of 4:2:0 pictures want an even height.
        oh = 2 * std::round(scale * ih * 0.5);
    }
    return {ow, oh};
}

bool QVQuickSingleFileConvert::canCopyVideoStream(const QVariantMap& encodeInfo, const QString& videoCodec,
                                                  QSizeF fitted, std::int64_t videoBitRate, float frameRate)
{
    const QSizeF inputSize = encodeInfo.value(QVConvert::kEncodeInfoVideoSize).toSizeF();
    return encodeInfo.value(QVConvert::kEncodeInfoVideoCodec).toString() == videoCodec &&
           std::abs(inputSize.width() - fitted.width()) < 10 && std::abs(inputSize.height() - fitted.height()) < 10 &&
           std::llabs(encodeInfo.value(QVConvert::kEncodeInfoVideoBitRate).toLongLong() - videoBitRate) < 100 &&
           std::abs(encodeInfo.value(QVConvert::kEncodeInfoFrameRate).toFloat() - frameRate) < 1;
}

std::vector<std::int16_t>
QVQuickSingleFileConvert::mergeAudioData(const std::vector<std::pair<const std::int16_t*, int>>& blocks,
                                         int minimumLength)
{
    int length = std::max(minimumLength, 1);
    for (const auto& block : blocks)
        length = std::max(length, block.second);
    std::vector<std::int16_t> mixed(size_t(length), 0);
    if (blocks.empty())
        return mixed;
    const int count = int(blocks.size());
    for (int i = 0; i < length; ++i) {
        int sum = 0;
        for (const auto& [samples, size] : blocks) {
            if (samples && i < size)
                sum += samples[i];
        }
        // The average of 16-bit values stays in range; C++ division truncates
        // toward zero.
        mixed[size_t(i)] = std::int16_t(sum / count);
    }
    return mixed;
}

platform::Error QVQuickSingleFileConvert::cancelError()
{
    return platform::Error::make(kCancelErrorDomain, 0, QStringLiteral("canle converted."));
}

void QVQuickSingleFileConvert::complete(bool success, const std::optional<platform::Error>& error)
{
    if (!m_completionHandler)
        return;
    // A step that cannot stop midway (the stream copy, the final join) may
    // finish after a cancel; the job still ends as cancelled.
    if (success && m_isCancel)
        m_completionHandler(false, cancelError());
    else
        m_completionHandler(success, error);
}

struct QVQuickSingleFileConvert::WriteJob
{
    std::unique_ptr<QVAssetDecode> decoder;
    float fps = 25;
};

void QVQuickSingleFileConvert::convertFileWithOutputPath(
    const QString& outputPath, const QString& videoCodec, QSizeF outputSize, float frameRate,
    std::int64_t videoBitRate, const QString& audioCodec, std::int64_t sampleRate, const QString& channel,
    std::int64_t audioBitRate, ProgressHandler progressHandler, CompletionHandler completionHandler,
    SupportHandler isSupportHandler)
{
    m_progressHandler = std::move(progressHandler);
    m_completionHandler = std::move(completionHandler);
    auto support = [&](bool value) {
        if (isSupportHandler)
            isSupportHandler(value);
    };
    if (m_inputPathEncodeInfo.isEmpty())
        m_inputPathEncodeInfo = QVConvert::initWithInputPath(m_inputPath)->inputSourceInfo();

    // A turned picture would need turning again, which neither way does.
    if (m_inputPathEncodeInfo.value(QVConvert::kEncodeInfoVideoCodec).toString().isEmpty() ||
        m_inputPathEncodeInfo.value(QVConvert::kEncodeInfoVideoAngle).toInt() > 0) {
        support(false);
        return;
    }
    const QSizeF fitted =
        fittedSize(m_inputPathEncodeInfo.value(QVConvert::kEncodeInfoVideoSize).toSizeF(), outputSize);

    if (canCopyVideoStream(m_inputPathEncodeInfo, videoCodec, fitted, videoBitRate, frameRate)) {
        support(true);
        platform::Dispatch::createSerial(QStringLiteral("quickly convered"))
            ->async([self = shared_from_this(), outputPath, sampleRate, audioBitRate, channel] {
                self->m_command = FFMpegCommand::create();
                // The picture is taken as it is; so is the sound, whatever
                // the request says of it.
                self->m_command->speedConvertVideoWithInputPath(
                    self->m_inputPath, outputPath, QString(), int(sampleRate), int(audioBitRate), channel,
                    self->m_timeRange,
                    [self](float progress) {
                        if (self->m_progressHandler)
                            self->m_progressHandler(progress);
                    },
                    [self](const std::optional<platform::Error>& error) {
                        // The command holds these callbacks and they hold this
                        // converter: let go once the job is over.
                        self->m_command->setProcessHandler(nullptr);
                        self->m_command->setCompletionHandler(nullptr);
                        self->complete(!error.has_value(), error);
                    });
            });
        return;
    }

    if (!QVAssetWrite::isSupportWithFormat(QFileInfo(outputPath).suffix(), videoCodec, audioCodec)) {
        support(false);
        return;
    }
    auto writer = std::make_shared<QVAssetWrite>();
    platform::Error openError;
    const bool opened = writer->exportWithPath(outputPath, fitted, frameRate, videoCodec, int(videoBitRate),
                                               audioCodec, int(audioBitRate), int(sampleRate), channel, &openError);
    auto job = std::make_shared<WriteJob>();
    job->fps = frameRate > 0 ? frameRate : 25;
    job->decoder = QVAssetDecode::initWithFilePath(m_inputPath, fitted, sampleRate, writer->audioFrameSize());
    if (!job->decoder)
        return; // the caller takes no answer as a no
    m_assetWrite = writer;
    support(true);
    if (!opened) {
        // Writing into a writer that never opened would report a success
        // with no file.
        platform::Dispatch::createSerial(QStringLiteral("quickly convered"))
            ->async([self = shared_from_this(), openError] { self->complete(false, openError); });
        return;
    }
    platform::Dispatch::createSerial(QStringLiteral("quickly convered"))
        ->async([self = shared_from_this(), job] { self->runWritingLoop(job); });
}

void QVQuickSingleFileConvert::writeAudioData(AudioMerge& mixer, QVAssetWrite& writer, double limit)
{
    if (mixer.location() > limit)
        return;
    const QList<QVAudioFramePtr> frames = mixer.fetchNextFrameAudioDatas();
    std::vector<std::pair<const std::int16_t*, int>> blocks;
    for (const QVAudioFramePtr& frame : frames)
        blocks.emplace_back(static_cast<const std::int16_t*>(frame->data()), frame->dataLength());
    const std::vector<std::int16_t> mixed = mergeAudioData(blocks, std::max(writer.audioFrameSize(), 1024));
    writer.addAuioData(mixed.data(), int(mixed.size()), float(mixer.location()));
    for (const QVAudioFramePtr& frame : frames) {
        if (!frame->isAutoRelease() && frame->data()) {
            std::free(frame->data());
            frame->setData(nullptr);
        }
    }
}

void QVQuickSingleFileConvert::runWritingLoop(std::shared_ptr<WriteJob> job)
{
    QVAssetDecode& decoder = *job->decoder;
    QVAssetWrite& writer = *m_assetWrite;
    const float fps = job->fps;

    float total = decoder.duration();
    double audioLimit = total;
    if (m_timeRange.duration > 0) {
        decoder.setTimeRange(m_timeRange.start, m_timeRange.duration);
        decoder.setAudioLastPosition(float(m_timeRange.start + m_timeRange.duration));
        // Play time runs from the range's start, so both limits are its length.
        total = std::min(total, float(m_timeRange.duration));
        audioLimit = total;
    }
    decoder.setOutoutFPS(fps);
    decoder.start();

    AudioMerge mixer;
    mixer.setFrameSize(writer.audioFrameSize());
    mixer.setSampleRate(int(decoder.sampleRate()));
    const QString trackId = mixer.newTrackIdWithSource(QVSource::create());

    auto report = [this](float progress) {
        if (m_progressHandler)
            m_progressHandler(progress);
    };
    const auto cancelled = [this] {
        if (!m_isCancel)
            return false;
        complete(false, cancelError());
        return true;
    };

    for (float t = 0; t <= total; t += 1.0f / fps) {
        if (cancelled())
            return;
        decoder.setCurrentTime(t);
        bool finished = false;
        if (QVPixelBufferFramePtr frame = decoder.readNextVideoDataAndIsFinished(&finished))
            writer.addVideoFrame(frame->pixelBuffer(), t);
        mixer.addAudioDatas(decoder.readNextAudioWithMaxTime(2.0f / fps), trackId);
        writeAudioData(mixer, writer, audioLimit);
        report(total > 0 ? (t + 1.0f / fps) / total * 0.9f : 0.9f);
    }

    const double startLocation = mixer.location();
    while (mixer.location() < audioLimit) {
        if (cancelled())
            return;
        mixer.addAudioDatas(decoder.readNextAudioWithMaxTime(2.0f / fps), trackId);
        writeAudioData(mixer, writer, audioLimit);
        report(float((mixer.location() - startLocation) / std::max(audioLimit - startLocation, 1e-6) * 0.1 + 0.9));
    }
    mixer.free();
    decoder.stop();

    writer.finishedWithCompletionHandler([self = shared_from_this()](const std::optional<platform::Error>& error) {
        self->complete(!error.has_value(), error);
    });
}

} // namespace engine
