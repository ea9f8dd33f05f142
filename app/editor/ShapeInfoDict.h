#pragma once

#include "engine/model/QVSource.h"
#include "engine/model/QVSourceParameter.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace app {

// The shape information dictionary: a shape's kind, line width, opacity and
// colours, its rectangle and points, as the shape panel edits them and the
// shape canvas draws them, and as a shape source keeps them in its custom
// parameter.
//
// A handle with the sharing of a mutable dictionary: copies of a handle edit
// one dictionary, so the panel and the canvas that are handed the same one
// see each other's changes. A handle made from a plain map holds a
// dictionary of its own; one made with ofSource() reads and writes the
// source's own custom parameter. mutableCopy() starts a separate
// dictionary.
//
// Main thread only, like the panels and sources that hold it.
class ShapeInfoDict
{
public:
    static inline const QString kShapeLineWidthKey = QStringLiteral("kShapeLineWidthKey");
    static inline const QString kShapeStyleKey = QStringLiteral("kShapeStyleKey");
    static inline const QString kShapeOcapityKey = QStringLiteral("kShapeOcapityKey");
    static inline const QString kShapeLineColorKey = QStringLiteral("kShapeLineColorKey");
    static inline const QString kShapeFillColorKey = QStringLiteral("kShapeFillColorKey");
    static inline const QString kSourceRectKey = QStringLiteral("sourceRect");
    static inline const QString kPointInfoKey = QStringLiteral("pointInfo");
    // Written for a colour the initial dictionary treats as absent.
    static inline const QString kNoColor = QStringLiteral("None");
    // Colours fainter than this count as absent in the initial dictionary.
    static constexpr double kFaintestColorAlpha = 0.001;

    // A new, empty dictionary.
    ShapeInfoDict();
    // A new dictionary holding these values.
    ShapeInfoDict(const QVariantMap& values);
    // The source's own custom parameter; an empty dictionary of its own for
    // a source without parameters.
    static ShapeInfoDict ofSource(const engine::QVSourcePtr& source);

    // The dictionary a new shape starts from: the shared model's shape
    // defaults, colours as "#RRGGBB" or "None" when nearly transparent.
    static ShapeInfoDict initialDict();
    // The same keys with each colour as "#AARRGGBB", never "None".
    static ShapeInfoDict newShapeInfoDict();

    QVariantMap toMap() const;
    QVariant value(const QString& key) const { return toMap().value(key); }
    void insert(const QString& key, const QVariant& value);
    // A separate dictionary with the same values.
    ShapeInfoDict mutableCopy() const { return ShapeInfoDict(toMap()); }
    // Whether both handles edit one dictionary.
    bool isSameDictionary(const ShapeInfoDict& other) const
    {
        return m_values == other.m_values && m_parameter == other.m_parameter;
    }

private:
    static ShapeInfoDict withColors(const QString& lineColor, const QString& fillColor);

    std::shared_ptr<QVariantMap> m_values;
    engine::QVSourceParameterPtr m_parameter;
};

} // namespace app
