#include "app/editor/timeline/ShapeSourceTrackView.h"

#include "ui_ShapeSourceTrackView.h"

#include "app/editor/timeline/ClipLabels.h"
#include "app/ui/HexColors.h"
#include "app/ui/UiImages.h"

#include <QCoreApplication>

namespace app {

namespace {

const QString kShapeStyleKey = QStringLiteral("kShapeStyleKey");

std::int64_t shapeStyle(const engine::QVSource& source)
{
    if (!source.parameter())
        return 0;
    return source.parameter()->customParameter().toMap().value(kShapeStyleKey).toLongLong();
}

} // namespace

std::unique_ptr<SourceView> ShapeSourceTrackView::viewForSource(const engine::QVSourcePtr& source)
{
    return viewOfKind(ShapeKind, source, [] { return new ShapeSourceTrackView; });
}

ShapeSourceTrackView::ShapeSourceTrackView()
    : SourceView(Look{HexColors::hex("#FFDA52")}), ui(std::make_unique<Ui::ShapeSourceTrackView>())
{
    ui->setupUi(this);
    setNameViews(ui->stringLbl, ui->iconIV);
}

ShapeSourceTrackView::~ShapeSourceTrackView() = default;

void ShapeSourceTrackView::setSource(const engine::QVSourcePtr& source)
{
    SourceView::setSource(source);
    refresh();
}

void ShapeSourceTrackView::refresh()
{
    SourceView::refresh();
    const int index = ClipLabels::shapeIndex(source() ? shapeStyle(*source()) : 0);
    // Every scroll step refreshes every clip: the icon is drawn again only
    // when the style changed.
    if (index == m_shownIndex)
        return;
    m_shownIndex = index;
    const QByteArray key = ClipLabels::shapeKey(index).toUtf8();
    ui->stringLbl->setText(QCoreApplication::translate("ShapeSourceTrackView", key.constData()));
    ui->iconIV->setPixmap(UiImages::pixmap(ClipLabels::shapeIcon(index)));
}

QLabel* ShapeSourceTrackView::iconIV() const
{
    return ui->iconIV;
}

QLabel* ShapeSourceTrackView::stringLbl() const
{
    return ui->stringLbl;
}

} // namespace app
