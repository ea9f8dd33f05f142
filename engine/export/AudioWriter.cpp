#include "engine/export/AudioWriter.h"

#include "engine/export/VideoEncode.h"

#include <QLoggingCategory>

namespace engine {

namespace {
Q_LOGGING_CATEGORY(lcAudioWriter, "vd.engine.export.audiowriter")

// The transcoder's failures travel in its own error domain.
const QString kAudioWriterErrorDomain = QStringLiteral("duvivIDI");

platform::Error audioWriterError(const QString& text)
{
    return platform::Error::make(kAudioWriterErrorDomain, 0,
                                 text.isEmpty() ? QStringLiteral("Unknown error") : text);
}
} // namespace

AudioWriter::AudioWriter() = default;
AudioWriter::~AudioWriter() = default;

bool AudioWriter::exportAudioWithOutputPath(const QString& outputPath, const QString& audioCodec, int sampleRate,
                                            const QString& channel, int bitRate, platform::Error* error)
{
    m_sampleRate = sampleRate;
    m_encoder = std::make_unique<VideoEncode>();
    m_encoder->useDefaultAudioCodec = audioCodec.isEmpty();
    if (!m_encoder->openOutput(outputPath, QString(), 0, audioCodec, sampleRate, 0, 0, 0, channel, bitRate)) {
        m_error = audioWriterError(m_encoder->lastError());
        qCWarning(lcAudioWriter) << "cannot write" << outputPath << m_error->message();
        platform::setError(error, *m_error);
        return false;
    }
    if (m_encoder->audioFrameSize() > 0)
        m_frameSize = m_encoder->audioFrameSize();
    return true;
}

bool AudioWriter::addAuioData(const std::int16_t* samples, int length, float time, platform::Error* error)
{
    if (!m_encoder || m_error || m_ended) {
        platform::setError(error, m_error.value_or(audioWriterError(QStringLiteral("The audio file is not open"))));
        return false;
    }
    if (samples && length > 0)
        m_encoder->addAudioSamples(samples, length, m_sampleRate, 1, time);
    return true;
}

bool AudioWriter::endWrite(platform::Error* error)
{
    if (!m_encoder || m_error) {
        platform::setError(error, m_error.value_or(audioWriterError(QStringLiteral("The audio file is not open"))));
        return false;
    }
    if (m_ended)
        return true;
    m_ended = true;
    if (m_encoder->finish())
        return true;
    m_error = audioWriterError(m_encoder->lastError());
    platform::setError(error, *m_error);
    return false;
}

} // namespace engine
