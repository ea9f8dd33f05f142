#pragma once

#include <QString>

namespace platform::gl {

// Fragment texts of the transitions and the library's filters are written
// versionless, in the older desktop dialect; the core profile needs them as
// GLSL 3.30: a version line, `texture` for `texture2D`, `in` for `varying`
// and a declared output in place of `gl_FragColor`. Only whole words change.
QString coreProfileFragmentShader(const QString& versionlessText);

} // namespace platform::gl
