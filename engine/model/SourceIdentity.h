#pragma once

#include <QString>

namespace engine {

// A new identity for a source, as every new source and copy gets: unique,
// so that an undo step that names a source finds that one and no other.
//
// Thread-safe.
QString newSourceID();

} // namespace engine
