#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace platform::media {

// AMR narrow-band speech coding through opencore-amr (this system's FFmpeg
// has no AMR encoder). Input is 8 kHz mono 16-bit sound in frames of 160
// samples (20 ms); output is one frame of the AMR file storage format each,
// mode byte first, ready for an ".amr" file after its "#!AMR\n" header.
// Not thread-safe; one object per file.
class AmrNbEncoder
{
public:
    static constexpr int kSampleRate = 8000;
    static constexpr int kFrameSamples = 160;

    // The highest of the eight bit rates, 12.2 kbit/s, without silence
    // suppression so that every 20 ms gives one full frame.
    AmrNbEncoder();
    ~AmrNbEncoder();
    AmrNbEncoder(const AmrNbEncoder&) = delete;
    AmrNbEncoder& operator=(const AmrNbEncoder&) = delete;

    bool isValid() const { return m_state != nullptr; }
    // An empty result is a failure.
    QByteArray encodeFrame(const int16_t* samples);

private:
    struct StateDeleter
    {
        void operator()(void* state) const;
    };
    std::unique_ptr<void, StateDeleter> m_state;
};

} // namespace platform::media
