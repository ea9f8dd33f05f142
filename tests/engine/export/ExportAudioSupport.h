#pragma once

// Helpers of the exporter's sound tests: sound blocks as the decoders hand
// them out, simple signals, and the samples of a written WAV file.

#include "engine/export/ExportSettings.h"
#include "engine/export/ExportSoundMix.h"
#include "engine/export/ExportSourceStates.h"
#include "engine/export/ExportWriter.h"

#include "engine/decode/QVAudioFrame.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace exportaudiotest {

using Samples = std::vector<std::int16_t>;

// A block whose samples are malloc'd and freed by whoever consumes it, as
// the export's decoders make them.
inline engine::QVAudioFramePtr block(const Samples& samples, double position, double duration = 0)
{
    auto frame = std::make_shared<engine::QVAudioFrame>();
    frame->setType(engine::QVFrame::AudioSamples);
    auto* data = static_cast<std::int16_t*>(std::malloc(std::max<size_t>(samples.size(), 1) * sizeof(std::int16_t)));
    std::memcpy(data, samples.data(), samples.size() * sizeof(std::int16_t));
    frame->setData(data);
    frame->setDataLength(std::int32_t(samples.size()));
    frame->setPosition(position);
    frame->setDuration(duration);
    frame->setIsAutoRelease(false);
    return frame;
}

inline Samples samplesOf(const engine::QVAudioFrame& frame)
{
    const auto* data = static_cast<const std::int16_t*>(frame.data());
    return data ? Samples(data, data + frame.dataLength()) : Samples();
}

inline void release(const QList<engine::QVAudioFramePtr>& frames)
{
    for (const auto& frame : frames) {
        if (!frame->isAutoRelease())
            std::free(frame->data());
    }
}

inline Samples constant(size_t count, std::int16_t value)
{
    return Samples(count, value);
}

// `count` samples of a sine of `frequency` Hz and `amplitude`, from sample
// `offset` on.
inline Samples sine(size_t count, double frequency, double amplitude, int sampleRate, size_t offset = 0)
{
    Samples samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = std::int16_t(std::lrint(amplitude * std::sin(2 * M_PI * frequency * double(i + offset) / sampleRate)));
    return samples;
}

// The 16-bit samples of a WAV file's data chunk; empty when there is none.
inline Samples wavSamples(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        quint32 size = 0;
        std::memcpy(&size, bytes.constData() + at + 4, 4);
        if (id == "data") {
            const qsizetype available = std::min<qsizetype>(qsizetype(size), bytes.size() - at - 8);
            const auto* data = reinterpret_cast<const std::int16_t*>(bytes.constData() + at + 8);
            return Samples(data, data + available / 2);
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    return {};
}

// A writer that keeps the sound it is given, block after block.
class SoundRecorder : public engine::ExportWriter
{
public:
    Kind kind() const override { return Kind::Transcoder; }
    int audioFrameLength() const override { return 1024; }
    void writePicture(const engine::ExportPicture&, float) override {}
    void addFrameWithImageRef(const QImage&, float, QSizeF) override {}
    void writeSound(const std::int16_t* samples, int count, float time) override
    {
        sound.insert(sound.end(), samples, samples + count);
        times.push_back(time);
    }
    void finish(FinishHandler done) override { done(std::nullopt); }
    void abandon() override {}

    Samples sound;
    std::vector<float> times;
};

// The sound parts of an export of `project` (none for the effects alone):
// mono at `sampleRate` in blocks of `frameLength`, `duration` seconds long,
// written to a recorder.
struct SoundRig
{
    SoundRig(int sampleRate, int frameLength, double duration, std::shared_ptr<engine::QVProject> project = nullptr,
             bool gif = false, bool noAudioCodec = false)
        : settings(makeSettings(sampleRate, frameLength, duration, std::move(project), gif, noAudioCodec))
        , mix(settings, states)
    {
        mix.setWriter(&recorder);
    }

    engine::ExportSoundEffects& effects() { return mix.effects(); }
    engine::AudioMerge& merge() { return mix.merge(); }

    static std::shared_ptr<engine::ExportSettings> makeSettings(int sampleRate, int frameLength, double duration,
                                                                std::shared_ptr<engine::QVProject> project,
                                                                bool gif, bool noAudioCodec)
    {
        auto settings = std::make_shared<engine::ExportSettings>();
        settings->project = std::move(project);
        settings->sampleRate = sampleRate;
        settings->audioFrameLength = frameLength;
        settings->rangeDuration = duration;
        settings->gif = gif;
        settings->noAudioCodec = noAudioCodec;
        settings->fps = 25;
        return settings;
    }

    std::shared_ptr<engine::ExportSettings> settings;
    engine::ExportSourceStates states;
    SoundRecorder recorder;
    engine::ExportSoundMix mix;
};

// Where two runs of samples first differ, for failure messages.
inline std::string firstDifference(const Samples& a, const Samples& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return "sample " + std::to_string(i) + ": " + std::to_string(a[i]) + " != " + std::to_string(b[i]);
    }
    if (a.size() != b.size())
        return "lengths " + std::to_string(a.size()) + " != " + std::to_string(b.size());
    return "equal";
}

} // namespace exportaudiotest
