#include "platform/foundation/LargeBlocks.h"

#include <malloc.h>

namespace platform {

void returnLargeBlocksAsTheyAreFreed()
{
    // glibc's starting threshold; setting it also turns its adjustment off.
    constexpr int kThreshold = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kThreshold);
}

} // namespace platform
