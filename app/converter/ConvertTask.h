#pragma once

namespace app {

// One conversion job of the converter.
class ConvertTask
{
public:
    // Whether conversions can use the engine's compute path ("Metal"), which
    // lets a new job start beside a running one. Thread-safe.
    static bool supportMetal();
};

} // namespace app
