#include "render/utilities/GLError.h"

#include "InkpaneLog.h"
#include "render/utilities/GLFunctions.h"

namespace inkpane {

const char* GLErrorName(GLenum error)
{
    switch (error) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
        return "(ERROR: Unknown Error Enum)";
    }
}

void CheckGLError(const char* file, int line)
{
    GLFunctions* f = gl();
    for (GLenum error = f->glGetError(); error != GL_NO_ERROR; error = f->glGetError())
        qCWarning(lcInkpane, "GLError %s set in File:%s Line:%d", GLErrorName(error), file, line);
}

void LogAllocationFailure(const char* file, int line)
{
    qCWarning(lcInkpane, "Failed to allocate data (%s:%d)", file, line);
}

} // namespace inkpane
