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

// Sets the parameters every texture of the library has on the texture bound
// to GL_TEXTURE_2D: clamped to the edge both ways, linear magnification, and
// `minFilter` for minification.
inline void setClampedLinearTexture(GLFunctions* f, GLenum minFilter)
{
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
}

} // namespace inkpane
