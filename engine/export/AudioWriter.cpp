#include "engine/export/AudioWriter.h"

#include <QLoggingCategory>

namespace engine {

namespace {
Q_LOGGING_CATEGORY(lcAudioWriter, "vd.engine.export.audiowriter")

platform::Error audioWriterUnavailable()
{
    return platform::Error::make(QStringLiteral("duvivIDI"), 0, QStringLiteral("FFmpeg audio writer unavailable"));
}
} // namespace

AudioWriter::AudioWriter() = default;
AudioWriter::~AudioWriter() = default;

bool AudioWriter::exportAudioWithOutputPath(const QString& outputPath, const QString& audioCodec, int sampleRate,
                                            const QString& channel, int bitRate, platform::Error* error)
{
    Q_UNUSED(audioCodec);
    Q_UNUSED(channel);
    Q_UNUSED(bitRate);
    m_sampleRate = sampleRate;
    qCWarning(lcAudioWriter) << "cannot write" << outputPath << "yet";
    m_error = audioWriterUnavailable();
    platform::setError(error, m_error);
    return false;
}

bool AudioWriter::addAuioData(const std::int16_t* samples, int length, float time, platform::Error* error)
{
    Q_UNUSED(samples);
    Q_UNUSED(length);
    Q_UNUSED(time);
    platform::setError(error, m_error);
    return false;
}

bool AudioWriter::endWrite(platform::Error* error)
{
    platform::setError(error, m_error);
    return false;
}

} // namespace engine
