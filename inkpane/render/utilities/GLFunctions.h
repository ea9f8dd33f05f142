#pragma once

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_2_Core>
#include <QOpenGLVersionFunctionsFactory>

namespace inkpane {

using GLFunctions = QOpenGLFunctions_3_2_Core;

// The OpenGL 3.2 core functions of the context current on this thread (Qt
// keeps one resolved set per context). Only called with a context current.
inline GLFunctions* gl()
{
    return QOpenGLVersionFunctionsFactory::get<GLFunctions>(QOpenGLContext::currentContext());
}

} // namespace inkpane
