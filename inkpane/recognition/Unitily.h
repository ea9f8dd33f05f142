#pragma once

#include <QList>
#include <QPointF>

#include <cstdint>

namespace inkpane {

// What a recognition answers: the kind of shape the stroke was taken for.
struct ShapeResult
{
    // The kind that means no shape was recognised.
    static constexpr int32_t kNone = 10;

    int32_t type = kNone;
};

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
