#pragma once

#include "platform/foundation/Guarded.h"
#include "platform/media/CaptureOutput.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace platform::audio {
class PlaybackStream;
}

namespace app {

// Plays the sound a capture session takes from a device on the computer's
// default output as it arrives, so that the user hears the phone on the
// cable while its picture shows. The playback opens with the first sound, in
// its rate and channel count, and again when they change; when the sound
// server cannot be reached the output stays silent and the capture goes on.
//
// Sound waits in a short queue between the session's reader thread and the
// sound server's thread; playback starts once kPrimeSeconds of it wait, and
// when playback falls behind by more than kMaxQueuedSeconds the oldest sound
// is dropped down to kPrimeSeconds, so that what is heard never lags more.
//
// Made and added to a session on the owner's thread; volume() and
// setVolume() are thread-safe. Owned by the recorder that made it.
class AudioPreviewOutput : public platform::media::CaptureOutput
{
public:
    static constexpr double kMaxQueuedSeconds = 0.3;
    // How much sound waits before playback starts, and starts again after
    // the device's sound ran dry.
    static constexpr double kPrimeSeconds = 0.1;

    AudioPreviewOutput();
    ~AudioPreviewOutput() override;

    bool acceptsMediaType(platform::media::MediaType type) const override;

    // The level the sound plays at, 0 to 1; 1 at first.
    float volume() const { return m_volume->load(); }
    void setVolume(float volume);
    // True while a playback stream runs.
    bool isPlaying() const;

protected:
    void sessionWillStop() override;
    void handleAudio(const platform::media::CaptureConnection& connection,
                     const platform::media::AudioSample& sample) override;

private:
    struct Queue
    {
        std::deque<float> samples;
        size_t limit = 0;
        size_t primeAt = 0;
        bool primed = false;
    };
    // Opens a stream for this rate and channel count unless one runs or the
    // last try for it failed; false when none plays.
    bool playFormat(int sampleRate, int channels);
    void stopPlaying();

    std::shared_ptr<platform::Guarded<Queue>> m_queue = std::make_shared<platform::Guarded<Queue>>();
    std::shared_ptr<std::atomic<float>> m_volume = std::make_shared<std::atomic<float>>(1.0f);

    // The stream and its format, changed by the reader threads and the
    // session's stop.
    mutable std::mutex m_streamMutex;
    std::unique_ptr<platform::audio::PlaybackStream> m_stream;
    int m_sampleRate = 0;
    int m_channels = 0;
};

} // namespace app
