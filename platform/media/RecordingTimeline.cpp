#include "platform/media/RecordingTimeline.h"

#include <cmath>

namespace platform::media {

void RecordingTimeline::pause(double time)
{
    if (!isPaused())
        m_pauses.emplace_back(time, std::nullopt);
}

void RecordingTimeline::resume(double time)
{
    if (isPaused())
        m_pauses.back().second = std::max(time, m_pauses.back().first);
}

std::optional<double> RecordingTimeline::mediaTime(double time) const
{
    if (!m_start || time < *m_start || (m_stop && time >= *m_stop))
        return std::nullopt;
    double cut = 0;
    for (const auto& [from, to] : m_pauses) {
        const double begin = std::max(from, *m_start);
        if (time < begin)
            break;
        if (!to || time < *to)
            return std::nullopt;
        cut += std::max(0.0, *to - begin);
    }
    return time - *m_start - cut;
}

std::optional<PictureSlots::Placement> PictureSlots::place(double mediaTime)
{
    const double exact = mediaTime * m_rate;
    const qint64 slot = std::max(qint64(std::floor(exact)), m_last + 1);
    if (slot - exact > 1.0)
        return std::nullopt;
    const Placement placement{slot, m_last >= 0 ? m_last + 1 : slot};
    m_last = slot;
    return placement;
}

namespace {

// How quickly the measured distance between a track and the time line
// follows new blocks: slow enough to average out time stamp jitter.
constexpr double kSoundDriftSmoothing = 0.1;
// A distance no jitter explains (lost blocks, a source that started late):
// put right at once.
constexpr double kSoundGap = 0.1;

} // namespace

std::vector<float> SoundPlacement::place(const AudioSample& block, const RecordingTimeline& timeline)
{
    std::vector<float> out;
    const int frames = block.frameCount();
    if (frames <= 0 || block.sampleRate <= 0)
        return out;
    if (m_rate > 0 && block.sampleRate != m_rate) {
        m_placed = std::llround(double(m_placed) * block.sampleRate / m_rate);
        m_offsetEstimate.reset();
    }
    m_rate = block.sampleRate;
    // Most blocks lie whole on the time line: both ends on it, as far apart
    // there as in the block, with no pause between.
    const double length = double(frames - 1) / block.sampleRate;
    const std::optional<double> first = timeline.mediaTime(block.time);
    const std::optional<double> last = timeline.mediaTime(block.time + length);
    if (first && last && std::fabs(*last - *first - length) < 0.5 / block.sampleRate) {
        append(out, block, 0, frames, *first);
        m_placed += qint64(out.size()) / block.channels;
        return out;
    }
    // Otherwise the runs of samples that are on it (a pause or the stop
    // falls inside the block).
    int runStart = -1;
    double runMediaTime = 0;
    for (int i = 0; i <= frames; ++i) {
        const std::optional<double> media =
            i < frames ? timeline.mediaTime(block.time + double(i) / block.sampleRate) : std::nullopt;
        if (media && runStart < 0) {
            runStart = i;
            runMediaTime = *media;
        } else if (!media && runStart >= 0) {
            append(out, block, runStart, i, runMediaTime);
            runStart = -1;
        }
    }
    m_placed += qint64(out.size()) / block.channels;
    return out;
}

void SoundPlacement::append(std::vector<float>& out, const AudioSample& block, int from, int to,
                            double mediaTime)
{
    const qint64 placedBefore = m_placed + qint64(out.size()) / block.channels;
    const double offset = mediaTime - double(placedBefore) / m_rate;
    m_offsetEstimate = m_offsetEstimate.value_or(offset) * (1 - kSoundDriftSmoothing) + offset * kSoundDriftSmoothing;
    // The first sound, and a large jump, are placed exactly; a slow drift by
    // its average.
    double correction = 0;
    if (placedBefore == 0 || std::fabs(offset) > kSoundGap)
        correction = offset;
    else if (std::fabs(*m_offsetEstimate) > kTolerance)
        correction = *m_offsetEstimate;
    if (correction != 0)
        m_offsetEstimate = 0.0;
    const qint64 shift = std::llround(correction * m_rate);
    if (shift > 0)
        out.insert(out.end(), size_t(shift) * block.channels, 0.0f);
    else
        from = int(std::min<qint64>(to, from - shift));
    out.insert(out.end(), block.samples.begin() + size_t(from) * block.channels,
               block.samples.begin() + size_t(to) * block.channels);
}

} // namespace platform::media
