#include "engine/decode/QVAVPlayerAudioEffectManager.h"

#include "engine/decode/DecodeLog.h"
#include "engine/decode/QVAudioEffectManager.h"
#include "engine/decode/SourceAudioEffects.h"

#include "engine/model/QVAudioRenderParameter.h"
#include "engine/model/QVSourceParameter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr std::uint64_t kTapRing = QVAVPlayerAudioEffectManager::kRingSamples;
constexpr std::uint64_t kTapBlock = QVAVPlayerAudioEffectManager::kBlockSamples;
// The largest request one pass serves: its pulls, what is ready and a
// partial block then still fit the ring. Longer requests go in pieces.
constexpr int kTapPieceFrames = 4096;
static_assert(2 * std::uint64_t(kTapPieceFrames) + kTapBlock < kTapRing);
constexpr double kLiveManagerGraceSeconds = 1.0;

using LiveManagerList = QList<std::shared_ptr<QVAVPlayerAudioEffectManager>>;

platform::Guarded<LiveManagerList>& liveManagerList()
{
    static platform::Guarded<LiveManagerList> list;
    return list;
}

// The distance from `from` to `to` on the ring.
std::uint64_t tapRingDistance(std::uint64_t to, std::uint64_t from)
{
    return to >= from ? to - from : to + kTapRing - from;
}

} // namespace

QVAVPlayerAudioEffectManager::QVAVPlayerAudioEffectManager() = default;

QVAVPlayerAudioEffectManager::~QVAVPlayerAudioEffectManager() = default;

std::shared_ptr<QVAVPlayerAudioEffectManager> QVAVPlayerAudioEffectManager::defaultManager()
{
    static const auto shared = std::make_shared<QVAVPlayerAudioEffectManager>();
    return shared;
}

QList<std::shared_ptr<QVAVPlayerAudioEffectManager>> QVAVPlayerAudioEffectManager::liveManagers()
{
    return liveManagerList().copy();
}

platform::media::AudioMixPtr
QVAVPlayerAudioEffectManager::audioMixWithAssetTrack(const platform::media::MediaTrackInfo& track)
{
    if (track.mediaType != platform::media::MediaType::Audio)
        return nullptr;
    auto self = shared_from_this();
    liveManagerList().with([&](LiveManagerList& list) {
        if (!list.contains(self))
            list.append(self);
    });
    std::weak_ptr<QVAVPlayerAudioEffectManager> weakSelf = self;
    auto mix = std::make_shared<platform::media::AudioMix>();
    mix->tap = [weakSelf](float* const* channels, int channelCount, int frames,
                          const platform::media::SourceAudio& sourceAudio) {
        if (const auto manager = weakSelf.lock())
            return manager->process(channels, channelCount, frames, sourceAudio);
        return sourceAudio(channels, frames);
    };
    m_tap.with([&](TapState& state) {
        state.released = false;
        state.audioMix = mix;
    });
    return mix;
}

void QVAVPlayerAudioEffectManager::growManagerArray(TapState& state, std::uint64_t count)
{
    while (state.effectManagerArr.size() < count)
        state.effectManagerArr.push_back(std::make_shared<QVAudioEffectManager>());
}

void QVAVPlayerAudioEffectManager::createManagerArrayWithCount(std::uint64_t count)
{
    m_tap.with([&](TapState& state) { growManagerArray(state, count); });
}

void QVAVPlayerAudioEffectManager::clearCacheDatas()
{
    m_tap.with([](TapState& state) {
        state.cacheDatas.clear();
        state.useIndex = state.processIndex = state.endIndex = 0;
    });
}

void QVAVPlayerAudioEffectManager::releaseEffectManager()
{
    // Dropped outside the lock: the player may hold the mix's last other reference.
    platform::media::AudioMixPtr mix = m_tap.with([](TapState& state) {
        state.released = true;
        return std::exchange(state.audioMix, nullptr);
    });
    std::weak_ptr<QVAVPlayerAudioEffectManager> weakSelf = weak_from_this();
    platform::Dispatch::after(kLiveManagerGraceSeconds, [weakSelf] {
        const auto manager = weakSelf.lock();
        if (!manager)
            return;
        liveManagerList().with([&](LiveManagerList& list) { list.removeAll(manager); });
    });
}

QVSourcePtr QVAVPlayerAudioEffectManager::source() const
{
    return m_tap.with([](const TapState& state) { return state.source.lock(); });
}

void QVAVPlayerAudioEffectManager::setSource(const QVSourcePtr& source)
{
    // Taken here, where the model lives: the record is read from its file
    // on first access, and the sound thread never holds the source, whose
    // last owner would free its player item there.
    QVSourceParameterPtr parameter = source ? source->parameter() : nullptr;
    m_tap.with([&](TapState& state) {
        state.source = source;
        std::swap(state.parameter, parameter);
    });
}

std::vector<std::shared_ptr<QVAudioEffectManager>> QVAVPlayerAudioEffectManager::effectManagerArr() const
{
    return m_tap.with([](const TapState& state) { return state.effectManagerArr; });
}

std::vector<std::vector<float>> QVAVPlayerAudioEffectManager::cacheDatas() const
{
    return m_tap.with([](const TapState& state) { return state.cacheDatas; });
}

std::uint64_t QVAVPlayerAudioEffectManager::useIndex() const
{
    return m_tap.with([](const TapState& state) { return state.useIndex; });
}

std::uint64_t QVAVPlayerAudioEffectManager::processIndex() const
{
    return m_tap.with([](const TapState& state) { return state.processIndex; });
}

std::uint64_t QVAVPlayerAudioEffectManager::endIndex() const
{
    return m_tap.with([](const TapState& state) { return state.endIndex; });
}

std::int16_t QVAVPlayerAudioEffectManager::voiceShiftSample(float sample)
{
    return SourceAudioEffects::sixteenBitSample(sample, SourceAudioEffects::SampleScale::FullRange);
}

std::int16_t QVAVPlayerAudioEffectManager::denoiseSample(float sample)
{
    return SourceAudioEffects::sixteenBitSample(sample, SourceAudioEffects::SampleScale::OneStepShort);
}

int QVAVPlayerAudioEffectManager::process(float* const* channels, int channelCount, int frames,
                                          const platform::media::SourceAudio& sourceAudio)
{
    std::vector<BlockLevel> levels;
    const int delivered = m_tap.with([&](TapState& state) {
        if (state.released)
            return sourceAudio(channels, frames);
        std::vector<float*> piece(std::size_t(std::max(channelCount, 0)));
        int done = 0;
        while (done < frames) {
            const int wanted = std::min(frames - done, kTapPieceFrames);
            std::transform(channels, channels + piece.size(), piece.begin(),
                           [done](float* channel) { return channel + done; });
            const int served = processPiece(state, piece.data(), channelCount, wanted, sourceAudio, levels);
            done += served;
            if (served < wanted)
                break;
        }
        return done;
    });
    // Posted after the lock is let go, so that an observer may call back.
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const BlockLevel& level : levels) {
        center.postNotificationName(
            kDBDataNotification, nullptr,
            {{kDbValueKey, level.dbValue}, {kChannelKey, level.ring == 0 ? kLeftChannel : kRightChannel}});
    }
    return delivered;
}

int QVAVPlayerAudioEffectManager::processPiece(TapState& state, float* const* channels, int channelCount,
                                               int frames, const platform::media::SourceAudio& sourceAudio,
                                               std::vector<BlockLevel>& levels)
{
    const auto ringCount = std::size_t(std::max(channelCount, 0));
    const auto wanted = std::uint64_t(frames);
    const auto ready = [&] {
        return tapRingDistance(state.processIndex, state.useIndex);
    };
    do {
        int got = sourceAudio(channels, frames);
        if (got < 0) {
            qCWarning(lcDecode, "Error from GetSourceAudio: %d", got);
            got = 0;
        }
        const auto pulled = std::min(std::uint64_t(got), wanted);
        while (state.cacheDatas.size() < ringCount)
            state.cacheDatas.emplace_back(kTapRing, 0.0f);
        for (std::size_t ring = 0; ring < ringCount; ++ring) {
            for (std::uint64_t j = 0; j < pulled; ++j)
                state.cacheDatas[ring][(state.endIndex + j) % kTapRing] = channels[ring][j];
        }
        state.endIndex = (state.endIndex + pulled) % kTapRing;
        growManagerArray(state, ringCount);
        while (tapRingDistance(state.endIndex, state.processIndex) >= kTapBlock) {
            for (std::size_t ring = 0; ring < state.cacheDatas.size(); ++ring)
                processBlock(state, ring, levels);
            state.processIndex = (state.processIndex + kTapBlock) % kTapRing;
        }
        // A source that gives nothing (end of the item, an error) ends the pulls.
        if (pulled == 0)
            break;
    } while (ready() < wanted);
    if (ready() < wanted)
        return 0;
    for (std::size_t ring = 0; ring < ringCount; ++ring) {
        const std::vector<float>& samples = state.cacheDatas[ring];
        for (std::uint64_t j = 0; j < wanted; ++j)
            channels[ring][j] = samples[(state.useIndex + j) % kTapRing];
    }
    state.useIndex = (state.useIndex + wanted) % kTapRing;
    return frames;
}

void QVAVPlayerAudioEffectManager::processBlock(TapState& state, std::size_t ring,
                                                std::vector<BlockLevel>& levels)
{
    // Blocks start at multiples of their length, which divides the ring's.
    float* block = state.cacheDatas[ring].data() + state.processIndex;
    const QVAudioRenderParameter* parameter =
        state.parameter ? state.parameter->audioRenderParameter().get() : nullptr;
    if (parameter) {
        SourceAudioEffects::process(*state.effectManagerArr[ring], *parameter, block, kTapBlock, int(ring),
                                    SourceAudioEffects::SampleScale::OneStepShort);
    }
    float sum = 0;
    for (std::uint64_t j = 0; j < kTapBlock; ++j)
        sum += block[j] * block[j];
    const float rms = std::sqrt(sum / float(kTapBlock));
    if (rms != 0 && ring < 2)
        levels.push_back({20.0f * std::log10(rms), ring});
}

} // namespace engine
