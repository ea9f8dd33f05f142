#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace engine {

// Lookup tables named by a path a project stores: the path may point
// anywhere, so only a regular file of at most kMaxLookupFileBytes that
// decodes to a picture of at most kMaxLookupImageSide pixels a side is
// read. A table is decoded once per path and file time and kept in a small
// cache, so that a filter fetched every frame does not decode it again.
// Thread-safe.
constexpr std::int64_t kMaxLookupFileBytes = 16 * 1024 * 1024;
constexpr int kMaxLookupImageSide = 4096;

// The table at the path; a null picture when the file is missing, not a
// regular file, too large or no picture.
QImage lookupImageFromFile(const QString& path);

} // namespace engine
