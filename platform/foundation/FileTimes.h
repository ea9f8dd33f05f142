#pragma once

#include <QDateTime>
#include <QString>

namespace platform {

// When the file at `path` was made, as the file system recorded it (statx's
// birth time), or its last modification where the file system keeps no
// birth time (older ext file systems, most network mounts). Invalid when the
// file cannot be examined. Symbolic links are followed.
//
// Thread-safe.
QDateTime fileCreationDate(const QString& path);

} // namespace platform
