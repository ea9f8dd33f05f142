#include "app/editor/panels/DrawEditView.h"

#include "app/base/SnapwellModel.h"
#include "app/ui/HexColors.h"

namespace app {

QVariantMap DrawEditView::originalInfoDict()
{
    return {{QStringLiteral("color"), HexColors::hexStringWithColor(SnapwellModel::shareModel().brushColor())},
            {QStringLiteral("brushType"), QStringLiteral("0")},
            {QStringLiteral("radius"), QStringLiteral("44")},
            {QStringLiteral("opacity"), QStringLiteral("1")}};
}

} // namespace app
