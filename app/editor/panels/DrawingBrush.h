#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

namespace app {

// What a brush dictionary of the drawing panel asks of the drawing view:
// its preset, radius, colour and opacity. Keys and values are texts.
//
// Plain value; any thread.
struct DrawingBrush
{
    static inline const QString kBrushTypeKey = QStringLiteral("brushType");
    static inline const QString kBrushNameKey = QStringLiteral("brushName");
    static inline const QString kRadiusKey = QStringLiteral("radius");
    static inline const QString kColorKey = QStringLiteral("color");
    static inline const QString kOpacityKey = QStringLiteral("opacity");
    static inline const QString kPenPreset = QStringLiteral("pen");
    static inline const QString kEraserPreset = QStringLiteral("eraser");
    // The stroke colour of a dictionary that names none.
    static inline const QString kDefaultColor = QStringLiteral("#17E6BC");

    // "pen" for brush type 0 (or none), "eraser" for any other.
    QString presetName;
    // The preset folder to load: "brushName" when given, else presetName.
    QString presetFolder;
    // Twice the dictionary's radius, in canvas pixels; 2 when that is 0.
    float radius = 2;
    QColor color;
    float opacity = 0;

    static DrawingBrush fromDict(const QVariantMap& dict);
    // The brush parameter file of a preset folder in the resources.
    static QString presetPath(const QString& folder);
};

} // namespace app
