#pragma once

#include "render/utilities/GLFunctions.h"

#include <QHash>
#include <QString>

#include <memory>

namespace inkpane {

// One linked shader program of the drawing view's context, with the locations
// of its attributes and uniforms cached by name. Made, used and destroyed with
// that context current on the calling thread; not thread-safe.
//
// Creation compiles both shaders and keeps the program object even when a
// compilation failed (the log says why); `link` then answers false, and the
// caller decides what to do with it. Every program writes the fragment output
// "fragColor", bound to colour number 0 before linking.
class ESProgram
{
public:
    // Compiles the two texts (a null text fails to compile), attaches both
    // shaders, makes one vertex array and one array buffer and leaves both bound.
    ESProgram(const QString& vertexShaderString, const QString& fragmentShaderString);
    // The fragment text is the host's resource `fragmentShaderFilename` + ".fsh".
    static std::unique_ptr<ESProgram> initWithVertexShaderString(const QString& vertexShaderString,
                                                                 const QString& fragmentShaderFilename);
    // Both texts are the host's resources, of types ".vsh" and ".fsh".
    static std::unique_ptr<ESProgram> initWithVertexShaderFilename(const QString& vertexShaderFilename,
                                                                   const QString& fragmentShaderFilename);
    ~ESProgram();

    ESProgram(const ESProgram&) = delete;
    ESProgram& operator=(const ESProgram&) = delete;

    // Makes a shader object of `type` from `string`, stores its name through
    // `shader` and compiles it; true when it compiled.
    bool compileShader(GLuint* shader, GLenum type, const QString& string);

    // Kept for renderers that name their attributes before linking; the
    // locations are those the linker assigns, so this does nothing.
    void addAttribute(const QString& name);
    // The location of an attribute or uniform. OpenGL is asked once per name;
    // a name the program lacks answers GLuint(-1), and that answer is kept too.
    GLuint attributeIndex(const QString& name);
    GLuint uniformIndex(const QString& name);

    // Links; pending OpenGL errors are logged and cleared. On success the
    // shader objects are deleted and `initialized` becomes true.
    bool link();
    // Makes the program current. The vertex array and array buffer bound last
    // stay bound: renderers fill the bound buffer before each draw.
    void use();
    void validate();

    // The information logs, or a null string when there is none.
    QString vertexShaderLog();
    QString fragmentShaderLog();
    QString programLog();

    using InfoCallback = void (GLFunctions::*)(GLuint, GLenum, GLint*);
    using LogFunc = void (GLFunctions::*)(GLuint, GLsizei, GLsizei*, GLchar*);
    // The information log of `object`: its length from `infoCallback`
    // (GL_INFO_LOG_LENGTH), its text from `logFunc`; a null string when empty.
    static QString logForOpenGLObject(GLuint object, InfoCallback infoCallback, LogFunc logFunc);

    bool initialized() const { return _initialized; }

private:
    GLuint location(QHash<QString, GLuint>& cache, const QString& name, bool attribute);

    GLuint _programAddr = 0;
    GLuint _vertShaderAddr = 0;
    GLuint _fragShaderAddr = 0;
    GLuint _vertexArrayObject = 0;
    GLuint _vertexBuffer = 0;
    QHash<QString, GLuint> _attributes;
    QHash<QString, GLuint> _uniforms;
    bool _compiled = false;
    bool _initialized = false;
};

} // namespace inkpane
