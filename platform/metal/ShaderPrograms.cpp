#include "platform/metal/ShaderPrograms.h"

#include "platform/gl/GLThread.h"

#include <QOpenGLFunctions_4_3_Core>

namespace platform::metal {

std::optional<LinkedProgram> linkProgram(QOpenGLFunctions_4_3_Core* f, const std::vector<ShaderStage>& stages,
                                         QString* log)
{
    const GLuint program = f->glCreateProgram();
    std::vector<GLuint> shaders;
    bool compiled = true;
    for (const ShaderStage& stage : stages) {
        const GLuint shader = f->glCreateShader(stage.type);
        shaders.push_back(shader);
        const char* source = stage.source.constData();
        const GLint length = GLint(stage.source.size());
        f->glShaderSource(shader, 1, &source, &length);
        f->glCompileShader(shader);
        GLint status = GL_FALSE;
        f->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        if (status != GL_TRUE) {
            *log = gl::shaderInfoLog(shader).trimmed();
            compiled = false;
            break;
        }
        f->glAttachShader(program, shader);
    }
    GLint linked = GL_FALSE;
    if (compiled) {
        f->glLinkProgram(program);
        f->glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
            *log = gl::programInfoLog(program).trimmed();
    }
    for (const GLuint shader : shaders) {
        if (compiled)
            f->glDetachShader(program, shader);
        f->glDeleteShader(shader);
    }
    if (linked != GL_TRUE) {
        f->glDeleteProgram(program);
        return std::nullopt;
    }
    LinkedProgram made{program, 0, 0};
    if (stages.size() == 1 && stages.front().type == GL_COMPUTE_SHADER) {
        GLint shape[3] = {0, 0, 0};
        f->glGetProgramiv(program, GL_COMPUTE_WORK_GROUP_SIZE, shape);
        made.width = std::size_t(shape[0]);
        made.height = std::size_t(shape[1]);
    }
    return made;
}

} // namespace platform::metal
