#include "app/editor/timeline/TrackLayerIndex.h"

#include "app/editor/EditorSourceKinds.h"
#include "app/editor/timeline/SourceView.h"

namespace app {

TrackLayerIndex::Kind TrackLayerIndex::kind(std::int64_t layerIndex)
{
    if (layerIndex & Audio)
        return Audio;
    if (layerIndex & Objects)
        return Objects;
    return Video;
}

TrackLayerIndex::Kind TrackLayerIndex::kindOfSource(const engine::QVSource& source)
{
    if (EditorSourceKinds::isMainClip(source))
        return Video;
    return source.sourceType() == engine::QVSource::AudioSource ? Audio : Objects;
}

TrackLayerIndex::Kind TrackLayerIndex::kindOfCode(std::int32_t code)
{
    switch (code) {
    case SourceView::VideoKind:
    case SourceView::PhotoKind:
        return Video;
    case SourceView::MusicKind:
    case SourceView::VoiceOverKind:
        return Audio;
    default:
        return Objects;
    }
}

} // namespace app
