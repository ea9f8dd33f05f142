#pragma once

#include <QString>

#include <memory>

namespace platform::gl {

class VitrelFilter;

// Filters whose fragment shader is a file among the application's resources:
// "shaders/vitrel/<name>.fsh", UTF-8, versionless GLSL of the single-input
// interface (`inputImageTexture`, the varying `textureCoordinate`), rewritten
// for the core profile. A file that is missing, or whose program does not
// link, gives the pass-through shader instead, with one log line per name for
// the life of the process. Texts are read once per name. Thread-safe.
class VitrelShaderFile
{
public:
    // The core-profile text to draw with for the file of that name.
    static QString fragmentShader(const QString& name);

    // A single-input filter drawing with that file's shader.
    static std::shared_ptr<VitrelFilter> filterWithFragmentShaderFromFile(const QString& name);
};

} // namespace platform::gl
