#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/QBRFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace inkpane {

class QVDrawView;

// Moves a brush between a drawing view and parameter lists or brush files
// (the vocabulary is "inkpane/QVBrush.h", the file "inkpane/QBRFile.h").
//
// A view's brush is listed in a fixed order, one parameter per setting (a
// control triple gives three, in the order third, first, second component;
// the tip images one each, and only while the view's tip comes from images).
// Applying a list resets the view's brush first and then sets each parameter
// by its ID in list order, so of two parameters with one ID the last wins.
// Lists of version 100 carry their control triples as on/off flags and preset
// indexes, which are converted after all parameters are applied.
//
// No state; call it where the view's setters may be called (the view's
// thread). Lists and dictionaries it answers belong to the caller.
class INKPANE_EXPORT QVBrushManager
{
public:
    // A parameter dictionary; without a value (an invalid QVariant) it has no
    // "Property" key.
    static QVariantMap paramWithID(uint32_t ID, const QString& method, const QVariant& propertyValue,
                                   uint32_t propertyType);
    // The parameter dictionary of a record read from a brush file.
    static QVariantMap paramFromParamData(const _QBRParamData& data);
    // The view's brush as a parameter list; empty without a view.
    static QVariantList paramsOfDrawView(const QVDrawView* view);

    // Write a file of one brush named `name` at `path` (the view's list, as
    // version 200). False, and any old file at `path` unchanged, without a
    // view or a path or when the file cannot be written whole.
    static bool saveParamsWithDrawView(const QVDrawView* view, const QString& name, const QString& path);
    static bool saveParams(const QVariantList& params, int32_t version, const QString& name,
                           const QString& path);

    // The brush dictionaries of a file, none when it cannot be opened;
    // `version`, when given, receives the file's version.
    static std::optional<QVariantList> brushesWithQBRPath(const QString& path, int32_t* version = nullptr);

    // Applies the last brush of the file at `path`. False, with the view
    // untouched, when there is no view or the file gives no brush.
    static bool resetDrawView(QVDrawView* view, const QString& path);
    // Resets the view's brush and applies `params` (a list of `version`).
    // False, with nothing done, without a view; true otherwise, also for an
    // empty list.
    static bool resetDrawView(QVDrawView* view, const QVariantList& params, int32_t version);
};

// The image's PNG data; empty for a null image.
INKPANE_EXPORT QByteArray UIImagePNGRepresentation(const QImage& image);

} // namespace inkpane
