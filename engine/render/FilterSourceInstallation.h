#pragma once

namespace engine {

// From now on the project model reads filter records (filter tracks and
// clip filters) as filter sources of the render pipeline, the kind chosen by
// each record's filter type. Call once at start, before a project is read.
void installFilterSources();

} // namespace engine
