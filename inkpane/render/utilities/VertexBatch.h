#pragma once

#include "render/utilities/GLFunctions.h"

#include <cstddef>
#include <functional>
#include <span>

namespace inkpane {

class ESProgram;

// One attribute of an interleaved vertex: its name in the program, how many
// floats it has and where they start in the vertex, in bytes.
struct VertexAttribute
{
    const char* name;
    GLint components;
    std::size_t offset;
};

// A vertex array and a buffer of a renderer's own, through which a whole
// batch of quads goes to the driver at once: one upload, one draw call,
// however many stamps or rectangles it holds.
//
// The other renderers fill whatever array buffer is bound before each of
// their draws, so the batch leaves the vertex array and array buffer that
// were bound as it found them. Used with the drawing view's context current;
// the names go with the context that made them.
class VertexBatch
{
public:
    VertexBatch() = default;
    // Deletes the names when a context is current.
    ~VertexBatch();

    VertexBatch(const VertexBatch&) = delete;
    VertexBatch& operator=(const VertexBatch&) = delete;

    // Uploads `count` vertices of `stride` bytes, points the attributes the
    // program (in use) has at them, runs `drawCalls`, which issues the draws,
    // and binds back what was bound before. Attributes the program lacks are
    // skipped.
    void withVertices(ESProgram& program, std::span<const VertexAttribute> attributes, const void* vertices,
                      GLsizei stride, GLsizei count, const std::function<void(GLFunctions&)>& drawCalls);

private:
    GLuint _vertexArray = 0;
    GLuint _buffer = 0;
};

} // namespace inkpane
