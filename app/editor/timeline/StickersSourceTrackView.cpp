#include "app/editor/timeline/StickersSourceTrackView.h"

#include "ui_StickersSourceTrackView.h"

#include "app/editor/timeline/ClipLabels.h"
#include "app/ui/HexColors.h"

namespace app {

std::unique_ptr<SourceView> StickersSourceTrackView::viewForSource(const engine::QVSourcePtr& source)
{
    return viewOfKind(StickerKind, source, [] { return new StickersSourceTrackView; });
}

StickersSourceTrackView::StickersSourceTrackView() : SourceView(Look{HexColors::hex("#FF9552")}), ui(std::make_unique<Ui::StickersSourceTrackView>())
{
    ui->setupUi(this);
    setNameViews(ui->stringLbl, nullptr);
}

StickersSourceTrackView::~StickersSourceTrackView() = default;

void StickersSourceTrackView::setSource(const engine::QVSourcePtr& source)
{
    SourceView::setSource(source);
    ui->stringLbl->setText(source ? ClipLabels::fileName(source->filePath()) : QString());
}

QLabel* StickersSourceTrackView::stringLbl() const
{
    return ui->stringLbl;
}

} // namespace app
