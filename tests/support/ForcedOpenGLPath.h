#pragma once

#include "engine/model/QVVideoGeneral.h"

namespace vdtest {

// Forces the OpenGL path while it lives.
struct ForcedOpenGLPath
{
    ForcedOpenGLPath() { engine::QVVideoGeneral::defaultGeneral().setIsUseOpenGL(true); }
    ~ForcedOpenGLPath() { engine::QVVideoGeneral::defaultGeneral().setIsUseOpenGL(false); }
    ForcedOpenGLPath(const ForcedOpenGLPath&) = delete;
    ForcedOpenGLPath& operator=(const ForcedOpenGLPath&) = delete;
};

} // namespace vdtest
