#pragma once

#include "engine/decode/QVFrame.h"

#include <QByteArray>

namespace engine {

// Sound for playback: interleaved 32-bit float samples in [-1, 1] at the
// audio output's channel count and rate. Export's sound pieces use `data`
// and `dataLength` instead. The type stays what the producer sets.
class QVAudioFrame : public QVFrame
{
public:
    const QByteArray& samples() const { return m_samples; }
    void setSamples(const QByteArray& samples) { m_samples = samples; }

private:
    QByteArray m_samples;
};

using QVAudioFramePtr = std::shared_ptr<QVAudioFrame>;

} // namespace engine
