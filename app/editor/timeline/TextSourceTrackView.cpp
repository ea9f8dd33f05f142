#include "app/editor/timeline/TextSourceTrackView.h"

#include "ui_TextSourceTrackView.h"

#include "app/ui/HexColors.h"
#include "engine/model/QVTextSource.h"

namespace app {

std::unique_ptr<SourceView> TextSourceTrackView::viewForSource(const engine::QVSourcePtr& source)
{
    return viewOfKind(TextKind, source, [] { return new TextSourceTrackView; });
}

TextSourceTrackView::TextSourceTrackView()
    : SourceView(Look{HexColors::hex("#9773FF")}), ui(std::make_unique<Ui::TextSourceTrackView>())
{
    ui->setupUi(this);
    setNameViews(ui->stringLbl, nullptr);
}

TextSourceTrackView::~TextSourceTrackView() = default;

void TextSourceTrackView::setSource(const engine::QVSourcePtr& source)
{
    SourceView::setSource(source);
    showText();
}

void TextSourceTrackView::refresh()
{
    SourceView::refresh();
    showText();
}

void TextSourceTrackView::showText()
{
    const auto* text = dynamic_cast<const engine::QVTextSource*>(source().get());
    const QString shown = text ? text->text() : QString();
    // A label given its own text again lays itself out again.
    if (shown != ui->stringLbl->text())
        ui->stringLbl->setText(shown);
}

QLabel* TextSourceTrackView::stringLbl() const
{
    return ui->stringLbl;
}

} // namespace app
