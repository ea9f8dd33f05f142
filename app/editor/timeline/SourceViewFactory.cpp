#include "app/editor/timeline/SourceViewFactory.h"

#include "app/editor/timeline/AudioSourceTrackView.h"
#include "app/editor/timeline/PhotoSourceTrackView.h"
#include "app/editor/timeline/RecordSourceTrackView.h"
#include "app/editor/timeline/ShapeSourceTrackView.h"
#include "app/editor/timeline/SketchSourceTrackView.h"
#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/StickersSourceTrackView.h"
#include "app/editor/timeline/TextSourceTrackView.h"
#include "app/editor/timeline/VideoSourceTrackView.h"

#include <array>

namespace app {

namespace {

using Maker = std::unique_ptr<SourceView> (*)(const engine::QVSourcePtr&);

// Indexed by kind code − 1.
constexpr std::array<Maker, SourceView::kKindCount> kClassTable{
    &TextSourceTrackView::viewForSource,
    &ShapeSourceTrackView::viewForSource,
    &SketchSourceTrackView::viewForSource,
    &AudioSourceTrackView::viewForSource,
    &RecordSourceTrackView::viewForSource,
    &StickersSourceTrackView::viewForSource,
    &VideoSourceTrackView::viewForSource,
    &PhotoSourceTrackView::viewForSource,
};

} // namespace

std::unique_ptr<SourceView> SourceViewFactory::viewForKind(std::int32_t kind, const engine::QVSourcePtr& source)
{
    if (!source || kind < 1 || kind > SourceView::kKindCount)
        return nullptr;
    return kClassTable[std::size_t(kind - 1)](source);
}

} // namespace app
