#include "engine/decode/QVAVPlayer.h"

#include "engine/decode/DecodeLog.h"
#include "engine/decode/QVAVPlayerAudioEffectManager.h"
#include "engine/decode/QVChannelManager.h"
#include "engine/decode/TrackOrientation.h"
#include "engine/model/QVConvertManager.h"
#include "engine/model/QVVideoGeneral.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaProbe.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace engine {

namespace {

using platform::media::MediaAsset;
using platform::media::MediaProbe;
using platform::media::MediaType;
using platform::media::ProbedMedia;

// Files shorter than this are left to the engine's own decoder.
constexpr double kShortestPlayable = 0.1;
// Rates closer than this to the player's count as the same.
constexpr float kSameRate = 0.0001f;

// Extensions the platform player is not given, whatever their container.
bool isRefusedExtension(const QString& lowerExtension)
{
    return lowerExtension == QLatin1String("vob") || lowerExtension == QLatin1String("3gp")
           || lowerExtension == QLatin1String("avi") || lowerExtension == QLatin1String("mpg");
}

} // namespace

std::shared_ptr<QVAVPlayer> QVAVPlayer::create(const QString& filePath)
{
    std::shared_ptr<QVAVPlayer> wrapper(new QVAVPlayer);
    if (!wrapper->open(filePath))
        return nullptr;
    return wrapper;
}

bool QVAVPlayer::open(const QString& filePath)
{
    if (filePath.isEmpty() || !QFileInfo(filePath).isFile())
        return false;
    const std::shared_ptr<const ProbedMedia> probed = MediaProbe::probe(filePath);
    if (!probed || !platform::media::MediaPlayer::opensFormat(probed->asset.formatName()))
        return false;
    const MediaAsset& asset = probed->asset;
    const QList<platform::media::MediaTrackInfo> videoTracks = asset.tracksWithMediaType(MediaType::Video);
    const QList<platform::media::MediaTrackInfo> audioTracks = asset.tracksWithMediaType(MediaType::Audio);

    const QString extension = QFileInfo(filePath).suffix();
    const QString lowerExtension = extension.toLower();
    if (isRefusedExtension(lowerExtension))
        return false;
    if (lowerExtension == QLatin1String("mpeg") && !(videoTracks.isEmpty() && !audioTracks.isEmpty()))
        return false;

    m_filePath = filePath;
    const platform::media::MediaTags& tags = probed->tags;
    m_artist = tags.artist;
    m_albumName = tags.albumName;
    if (!tags.title.isEmpty()) {
        m_musicTitle = tags.title;
        qCInfo(lcDecode).noquote() << m_musicTitle;
    }
    m_artwork = tags.artwork;
    m_isPlaying = false;

    if (asset.duration() < kShortestPlayable)
        return false;
    if (videoTracks.isEmpty()) {
        if (audioTracks.isEmpty() && QVConvertManager::defaultManager().supportVideoExtensions().contains(extension))
            return false;
    } else {
        const platform::media::MediaTrackInfo& video = videoTracks.first();
        if (!QVVideoGeneral::isNormalSize(QSizeF(video.size)))
            return false;
        m_orientation = orientationForTransform(video.preferredTransform);
        m_videoSize = displaySizeForOrientation(video.size, m_orientation);
        m_fps = float(video.frameRate);
        m_outputSize = m_videoSize;
    }
    m_duration = float(asset.duration());
    m_speed = 1.0f;
    m_volume = 1.0f;
    m_audioTracks = audioTracks;
    m_isContainAudio = !audioTracks.isEmpty();
    return true;
}

QVariantMap QVAVPlayer::baseInfoWithFilePath(const QString& filePath)
{
    const std::shared_ptr<const ProbedMedia> probed = MediaProbe::probe(filePath);
    if (!probed)
        return {};
    const float duration = float(probed->asset.duration());
    if (duration == 0)
        return {};
    QVariantMap info{{QStringLiteral("duration"), duration}};
    const QList<platform::media::MediaTrackInfo> videoTracks = probed->asset.tracksWithMediaType(MediaType::Video);
    if (!videoTracks.isEmpty()) {
        const QSize size = videoTracks.first().size;
        if (size.width() == 0 || size.height() == 0)
            return {};
        info.insert(QStringLiteral("size"), QSizeF(size));
    }
    return info;
}

QVAVPlayer::~QVAVPlayer()
{
    releasePlayer();
}

platform::media::MediaPlayer& QVAVPlayer::player()
{
    if (!m_player)
        adoptPlayer(std::make_unique<platform::media::MediaPlayer>(m_filePath));
    return *m_player;
}

void QVAVPlayer::adoptPlayer(std::unique_ptr<platform::media::MediaPlayer> player)
{
    if (m_player || !player)
        return;
    m_player = std::move(player);
    setOutputSize(m_outputSize);
    m_player->setVolume(m_volume);
    m_player->setMuted(m_muted);
    if (m_isPlaying)
        m_player->setRate(m_speed);
    if (m_isContainAudio && !m_player->audioMix())
        m_player->setAudioMix(fetchAudioMix());
}

void QVAVPlayer::play()
{
    m_isPlaying = true;
    const auto start = [](QVAVPlayer& wrapper) { wrapper.player().setRate(wrapper.m_speed); };
    const platform::DispatchQueuePtr main = platform::Dispatch::main();
    if (main->isCurrent()) {
        start(*this);
        return;
    }
    main->async([weak = weak_from_this(), start] {
        if (const std::shared_ptr<QVAVPlayer> wrapper = weak.lock())
            start(*wrapper);
    });
}

void QVAVPlayer::pause()
{
    m_isPlaying = false;
    if (!m_player)
        return;
    // Silenced while it stops, so that no half block of sound slips out.
    const float kept = m_volume;
    m_player->setVolume(0);
    m_player->pause();
    m_player->setVolume(kept);
}

void QVAVPlayer::setSpeed(float speed)
{
    m_speed = speed;
    if (!m_isPlaying)
        return;
    if (std::abs(player().rate() - speed) > kSameRate)
        player().setRate(speed);
}

void QVAVPlayer::setVolume(float volume)
{
    m_volume = volume;
    if (m_player)
        m_player->setVolume(volume);
}

void QVAVPlayer::setMuted(bool muted)
{
    m_muted = muted;
    if (m_player)
        m_player->setMuted(muted);
}

double QVAVPlayer::currentTime() const
{
    return m_player ? m_player->currentTime() : std::numeric_limits<double>::quiet_NaN();
}

void QVAVPlayer::setOutputSize(const QSizeF& size)
{
    m_outputSize = QVVideoGeneral::isNormalSize(size) ? size : kFallbackOutputSize;
    if (m_player)
        m_player->setVideoOutputSize(m_outputSize.toSize());
}

platform::media::AudioMixPtr QVAVPlayer::fetchAudioMix()
{
    if (m_player && m_player->audioMix())
        return m_player->audioMix();
    if (m_audioTracks.isEmpty())
        return nullptr;
    if (!m_audioem)
        m_audioem = std::make_shared<QVAVPlayerAudioEffectManager>();
    if (const auto source = m_source.lock())
        m_audioem->setSource(source);
    return m_audioem->audioMixWithAssetTrack(m_audioTracks.first());
}

void QVAVPlayer::setSource(const std::shared_ptr<QVSource>& source)
{
    m_source = source;
    if (m_audioem) {
        m_audioem->clearCacheDatas();
        m_audioem->setSource(source);
    }
}

void QVAVPlayer::setAudioChannel(std::int32_t channel)
{
    m_audioChannel = channel;
    if (m_isContainAudio && (!m_player || !m_player->audioMix()))
        player().setAudioMix(fetchAudioMix());
    QVChannelManager::defaultManager().setAudioChannel(channel);
}

void QVAVPlayer::releasePlayer()
{
    if (m_player) {
        m_player->setRate(0);
        m_player->pause();
        if (m_player->audioMix())
            m_player->setAudioMix(nullptr);
    }
    if (m_audioem) {
        m_audioem->releaseEffectManager();
        m_audioem.reset();
    }
    m_player.reset();
}

} // namespace engine
