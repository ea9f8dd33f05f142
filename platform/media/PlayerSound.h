#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/AudioMix.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::media {

// A player's sound from decoded samples to the sound server: the decoding
// thread pushes blocks of interleaved float samples, and the sound server's
// thread pulls them through a tempo change (pitch kept), the processing tap
// and the gain into a playback stream on the default sink. It remembers which
// item time each written frame carries, so that heardTime() follows what is
// being heard.
//
// Every seek starts a new serial: restart() drops the queued and written
// sound, land() says where the new serial starts. Until then, while paused,
// and whenever the decoder falls behind, it plays silence and holds the time;
// after the track's end (or the end time) the silence moves the time on. The
// stream never stops: a sink left without a running stream may sleep on a
// long timer, which would delay the next start.
//
// Thread-safe. The tap runs on the sound server's thread.
class PlayerSound
{
public:
    static constexpr int kMaxTapFrames = 4096;

    struct Block
    {
        int serial = 0;
        double time = 0; // item time of the first frame
        std::vector<float> samples;
    };

    PlayerSound(int sampleRate, int channels);
    ~PlayerSound();
    PlayerSound(const PlayerSound&) = delete;
    PlayerSound& operator=(const PlayerSound&) = delete;

    // Opens the playback stream, which plays silence until play().
    bool start(Error* error = nullptr);
    bool isRunning() const;
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

    // Decoding side. push() waits while about a second of sound is queued;
    // it answers false when the block's serial is stale or `stop` turned true.
    bool push(Block block, const std::function<bool()>& stop);
    void finish(int serial);

    // Transport side.
    void restart(int serial);
    void land(int serial, double time);
    // A positive rate plays at that tempo; any other holds the sound with
    // silence once what was written has played (a tenth of a second at most,
    // so that the sink keeps its short timing). Answers the item time where
    // the sound written so far ends: where holding stops it.
    double play(double rate);
    void setGain(float gain);
    // Sound at or after `time` is not played (NaN: none is held back).
    void setEndTime(double time);
    void setTap(AudioTap tap);

    // The item time being heard now; nothing while that is unknown (before
    // the server reports, or while silence from before a landing plays).
    std::optional<double> heardTime() const;

private:
    struct State;
    void fill(void* data, size_t bytes);
    // Asks the stream how far it has played.
    void notePlayed();

    const int m_sampleRate;
    const int m_channels;
    std::unique_ptr<State> d;
};

} // namespace platform::media
