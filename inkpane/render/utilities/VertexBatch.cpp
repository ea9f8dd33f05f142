#include "render/utilities/VertexBatch.h"

#include "render/utilities/ESProgram.h"

namespace inkpane {

VertexBatch::~VertexBatch()
{
    if (!QOpenGLContext::currentContext())
        return;
    GLFunctions* f = gl();
    if (_buffer)
        f->glDeleteBuffers(1, &_buffer);
    if (_vertexArray)
        f->glDeleteVertexArrays(1, &_vertexArray);
}

void VertexBatch::withVertices(ESProgram& program, std::span<const VertexAttribute> attributes,
                               const void* vertices, GLsizei stride, GLsizei count,
                               const std::function<void(GLFunctions&)>& drawCalls)
{
    GLFunctions* f = gl();
    GLint boundArray = 0;
    GLint boundBuffer = 0;
    f->glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    f->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundBuffer);
    if (_vertexArray == 0) {
        f->glGenVertexArrays(1, &_vertexArray);
        f->glGenBuffers(1, &_buffer);
    }
    f->glBindVertexArray(_vertexArray);
    f->glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stride) * count, vertices, GL_STREAM_DRAW);
    for (const VertexAttribute& attribute : attributes) {
        const GLuint location = program.attributeIndex(QString::fromLatin1(attribute.name));
        if (location == GLuint(-1))
            continue;
        f->glEnableVertexAttribArray(location);
        f->glVertexAttribPointer(location, attribute.components, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<const void*>(attribute.offset));
    }
    drawCalls(*f);
    f->glBindVertexArray(GLuint(boundArray));
    f->glBindBuffer(GL_ARRAY_BUFFER, GLuint(boundBuffer));
}

} // namespace inkpane
