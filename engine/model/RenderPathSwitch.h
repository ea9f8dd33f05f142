#pragma once

#include <QString>

#include <optional>

namespace engine {

// The user's say in which of the engine's two renderers draws the preview
// and the export. Left alone, the rule of QVVideoGeneral::isSupportMetal
// takes the compute path where the GL thread has compute shaders (OpenGL
// 4.3) and the OpenGL path elsewhere. The user default "renderPath" forces
// one of them, and the environment variable VD_RENDER_PATH, when set, wins
// over it; both take "compute" or "opengl". A value naming neither is
// logged and ignored. Forcing the compute path on a machine without compute
// shaders leaves the OpenGL path in use, with a log line.
class RenderPathSwitch
{
public:
    RenderPathSwitch() = delete;

    static inline const QString kRenderPathKey = QStringLiteral("renderPath");
    static constexpr const char* kRenderPathVariable = "VD_RENDER_PATH";
    static inline const QString kComputeValue = QStringLiteral("compute");
    static inline const QString kOpenGLValue = QStringLiteral("opengl");

    enum class Path { Compute, OpenGL };

    // The path forced by an environment value and a user-default value (an
    // empty text is no value). Thread-safe.
    static std::optional<Path> requestedPath(const QString& environmentValue, const QString& defaultValue);
    // The same read from this process's environment and the user's store.
    static std::optional<Path> requestedPath();

    // Hands the user's choice to the engine's rule, and says in the log
    // which path the preview and the export take. Main thread, at launch,
    // after the GL thread has started.
    static Path apply();
};

} // namespace engine
