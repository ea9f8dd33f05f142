#include "platform/metal/ShaderPrograms.h"

#include "platform/gl/GLThread.h"

#include <QOpenGLFunctions_4_3_Core>

#include <algorithm>

namespace platform::metal {

namespace {

bool isImageType(GLenum type)
{
    switch (type) {
    case GL_IMAGE_1D:
    case GL_IMAGE_2D:
    case GL_IMAGE_3D:
    case GL_IMAGE_2D_RECT:
    case GL_IMAGE_CUBE:
    case GL_IMAGE_BUFFER:
    case GL_IMAGE_1D_ARRAY:
    case GL_IMAGE_2D_ARRAY:
    case GL_IMAGE_CUBE_MAP_ARRAY:
    case GL_IMAGE_2D_MULTISAMPLE:
    case GL_IMAGE_2D_MULTISAMPLE_ARRAY:
    case GL_INT_IMAGE_1D:
    case GL_INT_IMAGE_2D:
    case GL_INT_IMAGE_3D:
    case GL_INT_IMAGE_2D_RECT:
    case GL_INT_IMAGE_CUBE:
    case GL_INT_IMAGE_BUFFER:
    case GL_INT_IMAGE_1D_ARRAY:
    case GL_INT_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_CUBE_MAP_ARRAY:
    case GL_INT_IMAGE_2D_MULTISAMPLE:
    case GL_INT_IMAGE_2D_MULTISAMPLE_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_1D:
    case GL_UNSIGNED_INT_IMAGE_2D:
    case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_2D_RECT:
    case GL_UNSIGNED_INT_IMAGE_CUBE:
    case GL_UNSIGNED_INT_IMAGE_BUFFER:
    case GL_UNSIGNED_INT_IMAGE_1D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_CUBE_MAP_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D_MULTISAMPLE:
    case GL_UNSIGNED_INT_IMAGE_2D_MULTISAMPLE_ARRAY:
        return true;
    default:
        return false;
    }
}

// The units of the images the program uses: a pass of it can write only
// the textures bound there (the others it samples).
std::uint32_t declaredImageUnits(QOpenGLFunctions_4_3_Core* f, GLuint program)
{
    GLint uniforms = 0;
    f->glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &uniforms);
    std::uint32_t units = 0;
    for (GLint index = 0; index < uniforms; ++index) {
        const GLenum properties[3] = {GL_TYPE, GL_LOCATION, GL_ARRAY_SIZE};
        GLint values[3] = {0, -1, 1};
        f->glGetProgramResourceiv(program, GL_UNIFORM, GLuint(index), 3, properties, 3, nullptr, values);
        if (!isImageType(GLenum(values[0])) || values[1] < 0)
            continue;
        for (GLint element = 0; element < std::max(values[2], 1); ++element) {
            GLint unit = 0;
            f->glGetUniformiv(program, values[1] + element, &unit);
            units |= unit >= 0 && unit < 32 ? std::uint32_t(1) << unit : ~std::uint32_t(0);
        }
    }
    return units;
}

} // namespace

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
        made.imageUnits = declaredImageUnits(f, program);
    }
    return made;
}

} // namespace platform::metal
