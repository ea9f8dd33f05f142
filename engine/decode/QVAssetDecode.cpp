#include "engine/decode/QVAssetDecode.h"

#include "engine/decode/SoundSamples.h"
#include "engine/decode/TrackOrientation.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/SpeedCurve.h"

#include <QFileInfo>

#include <soundtouch/SoundTouch.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// The reader never resamples sound above this rate.
constexpr std::int64_t kAssetDecodeMaxReaderRate = 44100;
// A speed change smaller than this keeps the tempo changer's tempo.
constexpr float kAssetDecodeTempoStep = 0.1f;
// Below this speed the tempo changer's output is drained in whole frames.
constexpr float kAssetDecodeDrainSpeed = 0.8f;

// Seconds cut to whole milliseconds, as the reader's ranges are given.
double wholeMilliseconds(double seconds)
{
    return double(std::int64_t(seconds * 1000)) / 1000;
}

// A frame that holds its 16-bit mono samples itself.
QVAudioFramePtr readPCMFrame(const QByteArray& samples, int count, float position, float duration)
{
    auto frame = std::make_shared<QVAudioFrame>();
    frame->setType(QVFrame::AudioSamples);
    frame->setSamples(samples);
    frame->setData(const_cast<char*>(frame->samples().constData()));
    frame->setDataLength(count);
    frame->setPosition(position);
    frame->setDuration(duration);
    frame->setIsAutoRelease(true);
    return frame;
}

} // namespace

QVAssetDecode::QVAssetDecode() = default;

QVAssetDecode::~QVAssetDecode() = default;

std::unique_ptr<QVAssetDecode> QVAssetDecode::initWithFilePath(const QString& filePath,
                                                               std::int64_t sampleRate, int audioFrameSize)
{
    return initWithFilePath(filePath, QSizeF(0, 0), sampleRate, audioFrameSize);
}

std::unique_ptr<QVAssetDecode> QVAssetDecode::initWithFilePath(const QString& filePath,
                                                               const QSizeF& outputSize,
                                                               std::int64_t sampleRate, int audioFrameSize)
{
    if (filePath.isEmpty() || QFileInfo(filePath).suffix().toLower() == QLatin1String("3gp"))
        return nullptr;
    std::unique_ptr<QVAssetDecode> decode(new QVAssetDecode);
    decode->m_filePath = filePath;
    decode->m_reader = platform::media::AssetReader::open(filePath);
    if (!decode->m_reader)
        return nullptr;
    decode->m_duration = float(decode->m_reader->duration());
    if (decode->m_duration < 0.1f)
        return nullptr;

    decode->m_audioFrameSize = audioFrameSize;
    decode->m_audioMerge.setFrameSize(audioFrameSize);
    decode->m_audioMerge.setSampleRate(int(sampleRate));
    decode->m_sampleRate = sampleRate;

    if (const auto track = decode->m_reader->videoTrack()) {
        decode->m_inputFPS = float(track->frameRate);
        decode->m_outoutFPS = decode->m_inputFPS;
        if (!QVVideoGeneral::isNormalSize(QSizeF(track->size)))
            return nullptr;
        decode->m_orientation = orientationForTransform(track->preferredTransform);
        decode->m_videoSize = displaySizeForOrientation(track->size, decode->m_orientation);
        const QSizeF size =
            outputSize.width() == 0 && outputSize.height() == 0 ? decode->m_videoSize : outputSize;
        decode->m_reader->addVideoOutput(size.toSize());
    }

    const std::int64_t readerRate =
        sampleRate > 0 && sampleRate <= kAssetDecodeMaxReaderRate ? sampleRate : kAssetDecodeMaxReaderRate;
    if (decode->m_reader->audioTrack())
        decode->m_reader->addAudioOutput(int(readerRate));

    decode->m_tempoChanger = std::make_unique<soundtouch::SoundTouch>();
    decode->m_tempoChanger->setSampleRate(uint(readerRate));
    decode->m_tempoChanger->setChannels(1);
    decode->m_tempoChanger->setTempo(1.0);
    return decode;
}

bool QVAssetDecode::isReading() const
{
    return m_reader->status() == platform::media::AssetReader::Status::Reading;
}

void QVAssetDecode::setSeekTime(float seconds)
{
    if (!isReading())
        m_reader->setTimeRange(wholeMilliseconds(seconds), wholeMilliseconds(m_duration - seconds));
}

void QVAssetDecode::setTimeRange(double start, double duration)
{
    if (!isReading())
        m_reader->setTimeRange(start, duration);
}

void QVAssetDecode::start()
{
    if (!isReading())
        m_reader->startReading();
}

void QVAssetDecode::stop()
{
    if (isReading())
        m_reader->cancelReading();
}

float QVAssetDecode::rangeStart() const
{
    const double start = m_reader->timeRangeStart();
    return std::isfinite(start) ? float(start) : 0.0f;
}

float QVAssetDecode::playTimeForVideoTime(float videoTime) const
{
    return float(SpeedCurve::playTimeForVideoTime(m_speeds, videoTime - rangeStart()));
}

float QVAssetDecode::videoTimeForPlayTime(float playTime) const
{
    return rangeStart() + float(SpeedCurve::videoTimeForPlayTime(m_speeds, playTime));
}

float QVAssetDecode::fetchSpeedWithVideoTime(float videoTime) const
{
    return float(SpeedCurve::speedForVideoTime(m_speeds, videoTime));
}

QVPixelBufferFramePtr QVAssetDecode::readNextVideoDataAndIsFinished(bool* finished)
{
    if (isReading()) {
        const float target = videoTimeForPlayTime(m_currentTime);
        while (!(m_pixelFrame && target <= float(m_pixelFrame->framePosition()))) {
            if (m_pixelFrame) {
                m_pixelFrame->manualRelease();
                m_pixelFrame.reset();
            }
            std::optional<platform::media::AssetReaderVideoSample> sample = m_reader->copyNextVideoSample();
            if (!sample)
                break;
            if (float(sample->presentationTime) >= target) {
                m_pixelFrame = pixelBufferFrame(sample);
                if (m_pixelFrame)
                    m_pixelFrame->setPosition(m_currentTime);
                return m_pixelFrame;
            }
        }
    }
    if (finished && m_reader->status() == platform::media::AssetReader::Status::Completed)
        *finished = true;
    return m_pixelFrame;
}

QVPixelBufferFramePtr
QVAssetDecode::pixelBufferFrame(const std::optional<platform::media::AssetReaderVideoSample>& sample) const
{
    if (!sample || !sample->pixelBuffer)
        return nullptr;
    auto frame = std::make_shared<QVPixelBufferFrame>();
    frame->setOrientation(m_orientation);
    frame->setPixelBuffer(sample->pixelBuffer);
    frame->setWidth(float(sample->pixelBuffer->width()));
    frame->setHeight(float(sample->pixelBuffer->height()));
    frame->setPosition(sample->presentationTime);
    frame->setFramePosition(sample->presentationTime);
    frame->setDuration(sample->duration);
    return frame;
}

QVPixelBufferFramePtr QVAssetDecode::fetchPixelBuffer()
{
    return pixelBufferFrame(m_reader->copyNextVideoSample());
}

std::optional<QList<QVAudioFramePtr>> QVAssetDecode::readNextAudioData()
{
    if (!isReading())
        return std::nullopt;
    std::optional<platform::media::AssetReaderAudioSample> sample = m_reader->copyNextAudioSample();
    if (!sample)
        return std::nullopt;
    const float position = float(sample->presentationTime);
    if (m_audioLastPosition > 0 && position > m_audioLastPosition) {
        m_isStopDecode = true;
        return QList<QVAudioFramePtr>();
    }
    const auto duration = float(sample->duration);

    const float previousSpeed = m_audioSpeed;
    m_audioSpeed = fetchSpeedWithVideoTime(position);
    if (std::abs(previousSpeed - m_audioSpeed) > kAssetDecodeTempoStep)
        m_tempoChanger->setTempo(m_audioSpeed);

    if (std::abs(m_audioSpeed - 1) < 0.01f) {
        return QList<QVAudioFramePtr>{
            readPCMFrame(sample->samples, sample->sampleCount(), position, duration)};
    }
    return tempoChangedFrames(sample->samples, position, duration);
}

QList<QVAudioFramePtr> QVAssetDecode::tempoChangedFrames(const QByteArray& samples, float position,
                                                         float duration)
{
    const auto count = int(samples.size() / qsizetype(sizeof(std::int16_t)));
    std::vector<float> values(static_cast<size_t>(count));
    samplesToProcessorFloats(reinterpret_cast<const std::int16_t*>(samples.constData()), size_t(count),
                             values.data());
    m_tempoChanger->putSamples(values.data(), uint(count));

    if (m_audioSpeed > kAssetDecodeDrainSpeed) {
        const uint received = m_tempoChanger->receiveSamples(values.data(), uint(count));
        QByteArray changed(samples.size(), '\0');
        processorFloatsToSamples(values.data(), received, reinterpret_cast<std::int16_t*>(changed.data()));
        return {readPCMFrame(changed, int(received), position, duration)};
    }
    if (!m_dealMerge) {
        m_dealMerge = std::make_unique<AudioMerge>();
        m_dealMerge->setFrameSize(m_audioFrameSize);
        m_dealMerge->setSampleRate(int(m_sampleRate));
    }
    return m_dealMerge->processAudioDataSoundTouch(*m_tempoChanger, count, position / m_audioSpeed, duration);
}

QList<QVAudioFramePtr> QVAssetDecode::readNextAudioWithMaxTime(float maxTime)
{
    QList<QVAudioFramePtr> gathered;
    float gatheredTime = 0;
    while (gatheredTime < maxTime) {
        const std::optional<QList<QVAudioFramePtr>> frames = readNextAudioData();
        if (!frames)
            break;
        for (const QVAudioFramePtr& frame : *frames)
            gatheredTime += float(frame->duration());
        gathered += *frames;
    }
    QList<QVAudioFramePtr> regrouped = m_audioMerge.audioBytecontrolWithFrames(gathered);
    // The merger has copied the sound; blocks the drained frames own end here.
    for (const QVAudioFramePtr& frame : gathered) {
        if (!frame->isAutoRelease())
            std::free(frame->data());
    }
    return regrouped;
}

} // namespace engine
