#pragma once

#include <QList>
#include <QPointF>

#include "inkpane/ShapeTypes.h"

namespace inkpane {

// The entry to shape recognition. The drawing view calls it at the end of a
// stroke in recognition mode, with the stroke's points in recognition units,
// inside its recognition semaphore.
class Unitily
{
public:
    // No recogniser is built in yet: every stroke answers kind kNone, so the
    // view takes the stroke away and draws nothing in its place.
    static ShapeResult recogniseWithPoints(const QList<QPointF>& points);
};

} // namespace inkpane
