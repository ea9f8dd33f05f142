#include "app/editor/timeline/RecordSourceTrackView.h"

#include "ui_RecordSourceTrackView.h"

#include "app/ui/HexColors.h"

namespace app {

std::unique_ptr<SourceView> RecordSourceTrackView::viewForSource(const engine::QVSourcePtr& source)
{
    return viewOfKind(VoiceOverKind, source, [] { return new RecordSourceTrackView; });
}

RecordSourceTrackView::RecordSourceTrackView()
    : AudioSourceTrackView(Look{HexColors::hex("#F13A3A")}), ui(std::make_unique<Ui::RecordSourceTrackView>())
{
    ui->setupUi(this);
    setStringLbl(ui->stringLbl);
}

RecordSourceTrackView::~RecordSourceTrackView() = default;

} // namespace app
