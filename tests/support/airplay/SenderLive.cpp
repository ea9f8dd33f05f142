#include "support/airplay/SenderLive.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace airplaysender {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFramesPerFlash = kAlacSampleRate;
constexpr std::uint32_t kLiveSsrc = 0x5EAD0002;
// A receiver lets a sender go after some seconds without a request.
constexpr std::chrono::seconds kKeepAliveInterval{2};

Clock::duration secondsAsDuration(double seconds)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

std::vector<std::int16_t> liveSound(std::int64_t first, int frames)
{
    std::vector<std::int16_t> samples;
    samples.reserve(std::size_t(frames) * 2);
    for (std::int64_t frame = first; frame < first + frames; ++frame) {
        const std::int64_t inSecond = frame % kFramesPerFlash;
        const double t = double(frame) / kAlacSampleRate;
        const auto value = inSecond < kLiveClickFrames
                               ? std::int16_t(inSecond / 10 % 2 ? 30000 : -30000)
                               : std::int16_t(std::lrint(12000 * std::sin(2 * M_PI * 440 * t)));
        samples.push_back(value);
        samples.push_back(value);
    }
    return samples;
}

std::string sendLive(SenderConnection& mirror, CounterStream& cipher, const MirrorStream& screen, int seconds,
                     LiveAudioStream& audio, const std::function<bool()>& keepAlive)
{
    const int frameRate = int(screen.units.size());
    const std::int64_t frames = std::int64_t(seconds) * frameRate;
    const std::int64_t packets =
        audio.audio ? std::int64_t(seconds) * kAlacSampleRate / kAlacPacketFrames : 0;
    if (frameRate == 0 || !mirror.sendRaw(mirroringPacket(1, codecRecord(screen.sps, screen.pps))))
        return {};

    const Clock::time_point start = Clock::now();
    Clock::duration late{};
    std::int64_t frame = 0;
    std::int64_t packet = 0;
    Clock::time_point nextKeepAlive = start + kKeepAliveInterval;
    while (frame < frames || packet < packets) {
        if (Clock::now() >= nextKeepAlive) {
            if (!keepAlive())
                return {};
            nextKeepAlive += kKeepAliveInterval;
        }
        const Clock::time_point pictureDue = start + secondsAsDuration(double(frame) / frameRate);
        const Clock::time_point soundDue =
            start + secondsAsDuration(double(packet * kAlacPacketFrames) / kAlacSampleRate);
        const bool picture = frame < frames && (packet >= packets || pictureDue <= soundDue);
        const Clock::time_point due = picture ? pictureDue : soundDue;
        std::this_thread::sleep_until(due);
        late = std::max(late, Clock::now() - due);
        if (picture) {
            const Bytes& unit = screen.units[std::size_t(frame % frameRate)];
            if (!mirror.sendRaw(mirroringPacket(0, cipher.apply(unit))))
                return {};
            ++frame;
        } else {
            const std::uint32_t index = audio.nextPacket++;
            audio.audio->send(
                audio.dataPort,
                rtpAudioPacket(std::uint16_t(index), index * kAlacPacketFrames, kLiveSsrc,
                               verbatimAlacPacket(liveSound(packet * kAlacPacketFrames, kAlacPacketFrames)),
                               audio.key, audio.iv));
            ++packet;
        }
    }
    return "frames=" + std::to_string(frame) + " packets=" + std::to_string(packet) +
           " late=" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(late).count());
}

} // namespace airplaysender
