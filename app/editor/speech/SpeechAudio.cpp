#include "app/editor/speech/SpeechAudio.h"

#include "platform/media/AudioFileReader.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {

std::optional<QByteArray> SpeechAudio::pcmWithFile(const QString& path, platform::Error* error)
{
    std::vector<float> samples;
    if (!platform::media::AudioFileReader::readAll(path, kSampleRate, kChannels, samples, nullptr, error))
        return std::nullopt;
    QByteArray pcm(qsizetype(samples.size() * sizeof(qint16)), Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(pcm.data());
    for (const float sample : samples)
        qToLittleEndian(qint16(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)), out++);
    return pcm;
}

} // namespace app
