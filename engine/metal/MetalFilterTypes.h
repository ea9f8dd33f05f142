#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QString>
#include <QStringList>

namespace engine {

// The compute path's table of filter types (the effect catalogue's numbers):
// which node renders each type. The still-image filters build their nodes
// from it, and the render pipeline's filter manager reuses and extends it.
//
// 1 to 10 the colour looks (3 "B&W", 8 "Sky", 9 the blur), 11 to 20 the lookup
// looks, 21 beautify, 22 relief, 23 radial blur, 24 linear blur, 25 mask, 26
// flip, 27 mirror, 28 mosaic, 29 triangle, 30 neon, 31 ghost, 32 swirl, 33
// fish-eye, 34 wave, 35 whirlpool, 36 glitch, 37 TV wall, 38 video wall, 39
// lightness, the timed effects 47 "Open Out", 48 "Wipe Right", 49 "Close In",
// 50 "Vertical Open" and 51 "Shaking"; every other type a plain pass-through
// node.
//
// Thread-safe; the nodes follow the node rules (QVMetalImageOutput).

// The lookup looks of types 11 to 20, in type order.
const QStringList& lookupFilterNames();
// The look name of a lookup type; empty for any other type.
QString lookupFilterName(int filterType);
// The colour table of a look: the bundle image
// "DuvivIDISource.bundle/lookup_<name>.png"; empty when it is missing.
QString lookupImagePath(const QString& lookName);

// A new node for the type with its load values (a lookup look with its
// colour table); none without a device.
QVMetalImageOutputPtr nodeForFilterType(int filterType);

} // namespace engine
