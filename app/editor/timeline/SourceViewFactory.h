#pragma once

#include "engine/model/QVSource.h"

#include <cstdint>
#include <memory>

namespace app {

class SourceView;

// The class table of the clip views: which class draws each kind code. The
// one place that lists the kinds.
//
// Main thread only.
class SourceViewFactory
{
public:
    // A new view of the class of `kind` for the source, or none when the
    // kind is none of the eight or the class refuses the source.
    static std::unique_ptr<SourceView> viewForKind(std::int32_t kind, const engine::QVSourcePtr& source);
};

} // namespace app
