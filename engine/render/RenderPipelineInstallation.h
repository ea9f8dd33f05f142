#pragma once

namespace engine {

// Puts the render pipeline in place for the engine's model: from now on a
// project reads its filter records (filter tracks and clip filters) as filter
// sources of the kind each record's filter type picks, and the still-image
// filters of QVVideoGeneral run on both paths (compute and OpenGL). Call once
// at start, before a project is read; the launch and the tests call it.
void installRenderPipeline();

} // namespace engine
