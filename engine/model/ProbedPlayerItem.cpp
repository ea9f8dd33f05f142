#include "engine/model/ProbedPlayerItem.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/MediaAsset.h"

namespace engine {

ProbedPlayerItem::ProbedPlayerItem(const QString& path) : m_path(path)
{
    const auto asset = platform::media::MediaAsset::open(path);
    if (!asset)
        return;
    m_duration = float(asset->duration());
    const auto pictures = asset->tracksWithMediaType(platform::media::MediaType::Video);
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
