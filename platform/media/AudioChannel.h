#pragma once

#include <atomic>
#include <memory>

namespace platform::media {

// One channel of a sound connection: its recording volume and switch, and
// the levels of the sound that last passed through it. Thread-safe.
class AudioChannel
{
public:
    float volume() const { return m_volume; }
    void setVolume(float volume) { m_volume = volume; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // dB full scale of the last buffer; -100 for silence.
    float averagePowerLevel() const { return m_average; }
    float peakHoldLevel() const { return m_peak; }
    void setLevels(float averageDb, float peakDb)
    {
        m_average = averageDb;
        m_peak = peakDb;
    }

private:
    std::atomic<float> m_volume = 1.0f;
    std::atomic<bool> m_enabled = true;
    std::atomic<float> m_average = -100.0f;
    std::atomic<float> m_peak = -100.0f;
};

using AudioChannelPtr = std::shared_ptr<AudioChannel>;

} // namespace platform::media
