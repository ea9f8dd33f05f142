#pragma once

#include "engine/render/RenderPictureConstants.h"

#include <QList>

#include <cstdint>

namespace engine {

class QVProject;

// A clip picture kernel of the compute path: the transition type's picture
// shader with the constants a variant holds (none: the general kernel).
struct ClipPictureKernel
{
    std::int32_t transitionType = 0;
    RenderPictureConstants constants;

    bool operator==(const ClipPictureKernel& other) const = default;
};

// The clip picture kernels the project's clips draw with: for each clip, its
// transition types' general kernels and the variants of its settings at its
// start, its middle and the middle of each transition window (a blending
// transition's partner picture among them), each once. A setting that a key
// frame changes elsewhere needs a variant this does not name; it is built
// when it is first drawn.
QList<ClipPictureKernel> projectPictureKernels(const QVProject& project);

// Starts building, in the background, the project's clip picture kernels and
// every variant of the merge that lays tracks and blending transitions
// together, unless they are built already, so that the first play draws with
// them instead of waiting at its first transition for the compiler. Does
// nothing without a compute device. Any thread.
void warmProjectKernels(const QVProject& project);

} // namespace engine
