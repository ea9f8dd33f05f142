#include "render/utilities/ESProgram.h"

#include "InkpaneLog.h"
#include "render/utilities/ESShaderTools.h"
#include "render/utilities/GLError.h"

namespace inkpane {

ESProgram::ESProgram(const QString& vertexShaderString, const QString& fragmentShaderString)
{
    GLFunctions* f = gl();
    _programAddr = f->glCreateProgram();
    _compiled = true;
    if (!compileShader(&_vertShaderAddr, GL_VERTEX_SHADER, vertexShaderString)) {
        qCWarning(lcInkpane, "Failed to compile vertex shader:\n%s", qUtf8Printable(vertexShaderLog()));
        _compiled = false;
    }
    if (!compileShader(&_fragShaderAddr, GL_FRAGMENT_SHADER, fragmentShaderString)) {
        qCWarning(lcInkpane, "Failed to compile fragment shader:\n%s", qUtf8Printable(fragmentShaderLog()));
        _compiled = false;
    }
    f->glAttachShader(_programAddr, _vertShaderAddr);
    f->glAttachShader(_programAddr, _fragShaderAddr);
    f->glGenVertexArrays(1, &_vertexArrayObject);
    f->glBindVertexArray(_vertexArrayObject);
    f->glGenBuffers(1, &_vertexBuffer);
    f->glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    f->glBindFragDataLocation(_programAddr, 0, "fragColor");
}

std::unique_ptr<ESProgram> ESProgram::initWithVertexShaderString(const QString& vertexShaderString,
                                                                 const QString& fragmentShaderFilename)
{
    return std::make_unique<ESProgram>(
        vertexShaderString, ESShaderTools::readFile(fragmentShaderFilename + QStringLiteral(".fsh")));
}

std::unique_ptr<ESProgram> ESProgram::initWithVertexShaderFilename(const QString& vertexShaderFilename,
                                                                   const QString& fragmentShaderFilename)
{
    return initWithVertexShaderString(ESShaderTools::readFile(vertexShaderFilename + QStringLiteral(".vsh")),
                                      fragmentShaderFilename);
}

ESProgram::~ESProgram()
{
    // The vertex array and buffer stay with the context: they may still be
    // the ones bound, which the next draw of any renderer fills and uses.
    GLFunctions* f = gl();
    if (_vertShaderAddr)
        f->glDeleteShader(_vertShaderAddr);
    if (_fragShaderAddr)
        f->glDeleteShader(_fragShaderAddr);
    if (_programAddr)
        f->glDeleteProgram(_programAddr);
}

bool ESProgram::compileShader(GLuint* shader, GLenum type, const QString& string)
{
    if (string.isNull()) {
        qCWarning(lcInkpane, "Failed to load vertex shader");
        return false;
    }
    GLFunctions* f = gl();
    const QByteArray source = string.toUtf8();
    const GLchar* sources[] = {source.constData()};
    *shader = f->glCreateShader(type);
    f->glShaderSource(*shader, 1, sources, nullptr);
    f->glCompileShader(*shader);

    GLint status = 0;
    f->glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != 1) {
        const QString log =
            logForOpenGLObject(*shader, &GLFunctions::glGetShaderiv, &GLFunctions::glGetShaderInfoLog);
        if (!log.isEmpty())
            qCWarning(lcInkpane, "Shader compile log:\n%s", qUtf8Printable(log));
    }
    return status == 1;
}

void ESProgram::addAttribute(const QString&) {}

GLuint ESProgram::location(QHash<QString, GLuint>& cache, const QString& name, bool attribute)
{
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    const QByteArray latin = name.toLatin1();
    GLFunctions* f = gl();
    const GLint answer = attribute ? f->glGetAttribLocation(_programAddr, latin.constData())
                                   : f->glGetUniformLocation(_programAddr, latin.constData());
    const GLuint index = static_cast<GLuint>(answer);
    cache.insert(name, index);
    return index;
}

GLuint ESProgram::attributeIndex(const QString& name)
{
    return location(_attributes, name, true);
}

GLuint ESProgram::uniformIndex(const QString& name)
{
    return location(_uniforms, name, false);
}

bool ESProgram::link()
{
    GLFunctions* f = gl();
    f->glLinkProgram(_programAddr);
    GLint status = 0;
    f->glGetProgramiv(_programAddr, GL_LINK_STATUS, &status);
    CheckGLError(__FILE__, __LINE__);
    // Some drivers link a program that lacks a stage; one whose shader did
    // not compile must not be used all the same.
    if (status == 0 || !_compiled)
        return false;
    f->glDeleteShader(_vertShaderAddr);
    f->glDeleteShader(_fragShaderAddr);
    _vertShaderAddr = 0;
    _fragShaderAddr = 0;
    _initialized = true;
    return true;
}

void ESProgram::use()
{
    gl()->glUseProgram(_programAddr);
}

void ESProgram::validate()
{
    gl()->glValidateProgram(_programAddr);
}

QString ESProgram::vertexShaderLog()
{
    return logForOpenGLObject(_vertShaderAddr, &GLFunctions::glGetShaderiv, &GLFunctions::glGetShaderInfoLog);
}

QString ESProgram::fragmentShaderLog()
{
    return logForOpenGLObject(_fragShaderAddr, &GLFunctions::glGetShaderiv, &GLFunctions::glGetShaderInfoLog);
}

QString ESProgram::programLog()
{
    return logForOpenGLObject(_programAddr, &GLFunctions::glGetProgramiv, &GLFunctions::glGetProgramInfoLog);
}

QString ESProgram::logForOpenGLObject(GLuint object, InfoCallback infoCallback, LogFunc logFunc)
{
    GLFunctions* f = gl();
    GLint length = 0;
    (f->*infoCallback)(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return QString();
    QByteArray log(length, '\0');
    GLsizei written = 0;
    (f->*logFunc)(object, length, &written, log.data());
    log.truncate(written);
    return QString::fromUtf8(log);
}

} // namespace inkpane
