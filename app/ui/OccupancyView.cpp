#include "app/ui/OccupancyView.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"

namespace app {

std::unique_ptr<OccupancyView> OccupancyView::view()
{
    auto view = std::make_unique<OccupancyView>();
    view->setGeometry(0, 0, 100, 100);
    return view;
}

OccupancyView::OccupancyView(QWidget* parent) : QWidget(parent)
{
    setLayer(this, Layer{QColor(Qt::transparent), 4, 2, HexColors::hex("#FFFFA9")});
}

} // namespace app
