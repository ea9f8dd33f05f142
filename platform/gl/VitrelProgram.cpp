#include "platform/gl/VitrelProgram.h"

#include "platform/gl/GLLog.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"

#include <QOpenGLFunctions_3_3_Core>

namespace platform::gl {

VitrelProgram::VitrelProgram(const QString& vertexShader, const QString& fragmentShader)
{
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    m_program = f->glCreateProgram();
    m_vertexShader = compile(GL_VERTEX_SHADER, vertexShader, m_vertexShaderLog);
    m_fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentShader, m_fragmentShaderLog);
    if (m_vertexShader)
        f->glAttachShader(m_program, m_vertexShader);
    if (m_fragmentShader)
        f->glAttachShader(m_program, m_fragmentShader);
}

VitrelProgram::~VitrelProgram()
{
    VitrelContext::releaseOnProcessingQueue(
        [program = m_program, vertex = m_vertexShader, fragment = m_fragmentShader] {
            QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
            f->glDeleteShader(vertex);
            f->glDeleteShader(fragment);
            f->glDeleteProgram(program);
        });
}

unsigned VitrelProgram::compile(unsigned kind, const QString& source, QString& log)
{
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    const GLuint shader = f->glCreateShader(kind);
    const QByteArray text = source.toUtf8();
    const char* data = text.constData();
    f->glShaderSource(shader, 1, &data, nullptr);
    f->glCompileShader(shader);
    GLint compiled = GL_FALSE;
    f->glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    log = shaderInfoLog(shader);
    if (compiled)
        return shader;
    f->glDeleteShader(shader);
    return 0;
}

void VitrelProgram::addAttribute(const QString& name)
{
    if (m_attributes.contains(name))
        return;
    m_attributes.append(name);
    VitrelContext::functions()->glBindAttribLocation(m_program, GLuint(m_attributes.size() - 1),
                                                     name.toUtf8().constData());
}

bool VitrelProgram::link()
{
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    if (!m_vertexShader || !m_fragmentShader) {
        m_programLog = QStringLiteral("a shader did not compile");
        return false;
    }
    f->glLinkProgram(m_program);
    GLint linked = GL_FALSE;
    f->glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    m_programLog = programInfoLog(m_program);
    m_initialized = linked == GL_TRUE;
    return m_initialized;
}

bool VitrelProgram::linkWithAttributes(const QStringList& attributes)
{
    if (m_initialized)
        return true;
    for (const QString& attribute : attributes)
        addAttribute(attribute);
    if (link())
        return true;
    qCWarning(lcGL).noquote() << QStringLiteral("Program link log: %1").arg(m_programLog);
    qCWarning(lcGL).noquote() << QStringLiteral("Fragment shader compile log: %1").arg(m_fragmentShaderLog);
    qCWarning(lcGL).noquote() << QStringLiteral("Vertex shader compile log: %1").arg(m_vertexShaderLog);
    return false;
}

void VitrelProgram::use()
{
    VitrelContext::functions()->glUseProgram(m_program);
}

int VitrelProgram::uniformIndex(const QString& name) const
{
    return VitrelContext::functions()->glGetUniformLocation(m_program, name.toUtf8().constData());
}

void VitrelProgram::setInteger(int location, int value)
{
    if (location >= 0)
        VitrelContext::functions()->glUniform1i(location, value);
}

void VitrelProgram::setFloat(int location, float value)
{
    if (location >= 0)
        VitrelContext::functions()->glUniform1f(location, value);
}

void VitrelProgram::setFloats(int location, int components, const float* values)
{
    if (location < 0)
        return;
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    switch (components) {
    case 1:
        f->glUniform1fv(location, 1, values);
        break;
    case 2:
        f->glUniform2fv(location, 1, values);
        break;
    case 3:
        f->glUniform3fv(location, 1, values);
        break;
    default:
        f->glUniform4fv(location, 1, values);
        break;
    }
}

void VitrelProgram::setFloatArray(int location, int count, const float* values)
{
    if (location >= 0 && count > 0)
        VitrelContext::functions()->glUniform1fv(location, count, values);
}

void VitrelProgram::setMatrix3(int location, const float* nineValues)
{
    if (location >= 0)
        VitrelContext::functions()->glUniformMatrix3fv(location, 1, GL_FALSE, nineValues);
}

void VitrelProgram::setMatrix4(int location, const float* sixteenValues)
{
    if (location >= 0)
        VitrelContext::functions()->glUniformMatrix4fv(location, 1, GL_FALSE, sixteenValues);
}

} // namespace platform::gl
