#pragma once

namespace platform {

// Makes the C library hand every block of 128 KiB or more straight back to
// the system when it is freed. By default glibc raises that threshold each
// time such a block is freed, after which pictures, decoder buffers and
// sound rings come from the per-thread pools and stay resident once freed: a
// program that opens and closes players on many threads (every editor
// session) then grows by hundreds of MB it no longer uses. Call once, as the
// program starts; a build whose allocator is not glibc's ignores it.
void returnLargeBlocksAsTheyAreFreed();

} // namespace platform
