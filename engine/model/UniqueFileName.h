#pragma once

#include <QString>

namespace engine {

// A new file name "%.0f_%d": the current time in whole seconds since 1970 and
// a random number 0-9999, as the project's sources name their parameter files.
// Two names drawn in the same second share the part before "_". Thread-safe.
QString fileName();

// The same, drawn again until no entry named name + `suffix` exists in
// `folder`, so a new file never replaces an existing one. `suffix` includes
// its dot (".plist"). An empty `folder` checks nothing.
QString fileName(const QString& folder, const QString& suffix);

} // namespace engine
