#include "app/editor/panels/DrawingBrush.h"

#include "app/ui/HexColors.h"
#include "platform/foundation/Bundle.h"

namespace app {

DrawingBrush DrawingBrush::fromDict(const QVariantMap& dict)
{
    DrawingBrush brush;
    brush.presetName = dict.value(kBrushTypeKey).toString().toInt() == 0 ? kPenPreset : kEraserPreset;
    brush.presetFolder = dict.contains(kBrushNameKey) ? dict.value(kBrushNameKey).toString() : brush.presetName;
    const float radius = 2 * dict.value(kRadiusKey).toString().toFloat();
    brush.radius = radius == 0 ? 2 : radius;
    brush.color = HexColors::colorWithHexString(dict.value(kColorKey, kDefaultColor).toString())
                      .value_or(*HexColors::colorWithHexString(kDefaultColor));
    brush.opacity = dict.value(kOpacityKey).toString().toFloat();
    return brush;
}

QString DrawingBrush::presetPath(const QString& folder)
{
    return platform::Bundle::mainBundle().pathForResource(QStringLiteral("brush_parameters"), QStringLiteral("qbr"),
                                                          QStringLiteral("BrushConfig/") + folder);
}

} // namespace app
