#include "engine/model/ProbedPlayerItem.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaProbe.h"

namespace engine {

ProbedPlayerItem::ProbedPlayerItem(const QString& path) : m_path(path)
{
    const auto probed = platform::media::MediaProbe::probe(path);
    if (!probed)
        return;
    m_duration = float(probed->asset.duration());
    const auto pictures = probed->asset.tracksWithMediaType(platform::media::MediaType::Video);
    if (!pictures.isEmpty()) {
        m_videoSize = QSizeF(pictures.first().size);
        m_fps = float(pictures.first().frameRate);
    }
}

void ProbedPlayerItem::fetchFrameImageWithTime(float seconds, FrameHandler handler)
{
    if (!handler)
        return;
    platform::Dispatch::global()->async([path = m_path, seconds, handler = std::move(handler)] {
        handler(platform::media::MediaAsset::imageAt(path, double(seconds)));
    });
}

} // namespace engine
