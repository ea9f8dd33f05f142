#include "app/editor/ShapeInfoDict.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/ui/HexColors.h"

namespace app {

namespace {

QString initialColorText(const QColor& color)
{
    return color.alphaF() < ShapeInfoDict::kFaintestColorAlpha ? ShapeInfoDict::kNoColor
                                                               : HexColors::hexStringWithColor(color);
}

QVariantList fourZeros()
{
    return {0, 0, 0, 0};
}

} // namespace

ShapeInfoDict::ShapeInfoDict() : m_values(std::make_shared<QVariantMap>()) {}

ShapeInfoDict::ShapeInfoDict(const QVariantMap& values) : m_values(std::make_shared<QVariantMap>(values)) {}

ShapeInfoDict ShapeInfoDict::ofSource(const engine::QVSourcePtr& source)
{
    ShapeInfoDict dict;
    if (source && source->parameter()) {
        dict.m_values.reset();
        dict.m_parameter = source->parameter();
    }
    return dict;
}

QVariantMap ShapeInfoDict::toMap() const
{
    return m_parameter ? m_parameter->customParameter().toMap() : *m_values;
}

void ShapeInfoDict::insert(const QString& key, const QVariant& value)
{
    if (!m_parameter) {
        m_values->insert(key, value);
        return;
    }
    QVariantMap values = m_parameter->customParameter().toMap();
    values.insert(key, value);
    m_parameter->setCustomParameter(values);
}

ShapeInfoDict ShapeInfoDict::initialDict()
{
    const SnapwellModel& model = SnapwellModel::shareModel();
    return withColors(initialColorText(model.shapeColor()), initialColorText(model.shapeFillColor()));
}

ShapeInfoDict ShapeInfoDict::newShapeInfoDict()
{
    const SnapwellModel& model = SnapwellModel::shareModel();
    return withColors(HexColors::hexStringWithColor(model.shapeColor(), true),
                      HexColors::hexStringWithColor(model.shapeFillColor(), true));
}

ShapeInfoDict ShapeInfoDict::withColors(const QString& lineColor, const QString& fillColor)
{
    const SnapwellModel& model = SnapwellModel::shareModel();
    return ShapeInfoDict(QVariantMap{
        {kShapeLineWidthKey, QString::asprintf("%f", model.shapeLineWidth())},
        {kShapeStyleKey, QString::number(model.shapeStyle())},
        {kShapeOcapityKey, QString::asprintf("%f", model.shapeLineOpacity())},
        {kShapeLineColorKey, lineColor},
        {kShapeFillColorKey, fillColor},
        {EditorSourceKinds::kImageCustomTypeKey, EditorSourceKinds::kImageShapeType},
        {kSourceRectKey, fourZeros()},
        {kPointInfoKey, fourZeros()},
    });
}

} // namespace app
