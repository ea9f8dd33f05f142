#pragma once

#include "platform/gl/VitrelOpenGLContext.h"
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

// The OpenGL looks by filter type, one table for its two uses; every call
// makes new filters.
//
// A filter track's filters for the type: the colour looks 1 to 10, the
// lookup looks 11 to 20 and the effects 21, 22 and 26 to 38 (the second
// swirl for 32, the square mosaic at its starting values for 28); a plain
// filter, which passes the picture through, for every other type.
VitrelFilterList vitrelFiltersForFilterType(int filterType);
// The look that a still picture gets for the type: the same looks, but the
// first swirl for 32, none for 36, for 28 the mosaic of the style over the
// whole picture (none for a style outside the list), and for 46 a lookup
// filter whose table the caller feeds. Empty for a type without a look.
// Every filter is placed in `context`, except the lookup looks, the mosaic
// and the lookup filter, which stay where they were made.
VitrelFilterList vitrelStillLookFilters(int filterType, int mosaicType,
                                        const platform::gl::VitrelOpenGLContextPtr& context);

// The OpenGL forms of the filter kinds with parameters of their own.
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
void setVitrelMosaicArea(platform::gl::VitrelOutput& filter, std::int32_t strength, float startX,
                         float startY, float width, float height);

} // namespace engine
