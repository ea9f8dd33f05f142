#include "app/editor/timeline/SketchSourceTrackView.h"

#include "ui_SketchSourceTrackView.h"

#include "app/editor/timeline/ClipLabels.h"
#include "app/ui/HexColors.h"

namespace app {

std::unique_ptr<SourceView> SketchSourceTrackView::viewForSource(const engine::QVSourcePtr& source)
{
    return viewOfKind(DrawingKind, source, [] { return new SketchSourceTrackView; });
}

SketchSourceTrackView::SketchSourceTrackView() : SourceView(Look{HexColors::hex("#FF9552")}), ui(std::make_unique<Ui::SketchSourceTrackView>())
{
    ui->setupUi(this);
    setNameViews(ui->stringLbl, nullptr);
}

SketchSourceTrackView::~SketchSourceTrackView() = default;

void SketchSourceTrackView::setSource(const engine::QVSourcePtr& source)
{
    SourceView::setSource(source);
    ui->stringLbl->setText(source ? ClipLabels::fileName(source->filePath()) : QString());
}

QLabel* SketchSourceTrackView::stringLbl() const
{
    return ui->stringLbl;
}

} // namespace app
