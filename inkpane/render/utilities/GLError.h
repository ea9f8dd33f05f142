#pragma once

#include <qopengl.h>

namespace inkpane {

// The name OpenGL gives an error code ("GL_INVALID_ENUM"), or
// "(ERROR: Unknown Error Enum)" for a code without one.
const char* GLErrorName(GLenum error);

// Reads every pending OpenGL error of the current context and logs each as
// "GLError <name> set in File:<file> Line:<line>". Callers pass their own
// __FILE__ and __LINE__ so the log points at the draw that failed. Needs a
// current context.
void CheckGLError(const char* file, int line);

// Logs that a buffer or bitmap could not be made, with the caller's file and
// line; the caller then takes its fallback.
void LogAllocationFailure(const char* file, int line);

} // namespace inkpane
