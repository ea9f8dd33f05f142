#pragma once

#include "platform/gl/VitrelOutput.h"

#include <QPointF>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// The filters of one filter source on the OpenGL path, in chain order: the
// first takes the input, each further one the output of the one before.
// Every entry is a filter (an output that also takes an input).
using VitrelFilterList = std::vector<std::shared_ptr<platform::gl::VitrelOutput>>;

// The OpenGL path's table of filter types: a new list of filters for the
// type at every call. For now every type answers one plain filter, which
// passes the picture through, until the OpenGL looks and effects are wired
// in here.
VitrelFilterList vitrelFiltersForFilterType(int filterType);

// The OpenGL forms of the filter kinds with parameters of their own. For now
// each is a plain pass-through filter until the blur and mosaic filters are
// wired in here.
//
// A new linear blur at every call, set from the values.
std::shared_ptr<platform::gl::VitrelOutput> newVitrelLinearBlurFilter(const QPointF& center, float angle,
                                                                      std::int32_t strength, float width);
// A new radial blur at every call, set from the values.
std::shared_ptr<platform::gl::VitrelOutput> newVitrelRadialBlurFilter(const QPointF& center, float radius,
                                                                      std::int32_t strength);
// Mosaic styles with an OpenGL filter: 0 pixel, 1 rounded, 2 hexagon, 3 bokeh,
// 4 grainy, 5 horizontal, 6 vertical.
constexpr int kVitrelMosaicStyleCount = 7;
// A new mosaic filter of the style; none for a style outside the list.
std::shared_ptr<platform::gl::VitrelOutput> newVitrelMosaicFilter(int mosaicType);
// Sets a mosaic filter made by newVitrelMosaicFilter: its cell strength and
// the area it covers (fractions of the picture).
void setVitrelMosaicArea(platform::gl::VitrelOutput& filter, std::int32_t strength, float startX, float startY,
                         float width, float height);

} // namespace engine
