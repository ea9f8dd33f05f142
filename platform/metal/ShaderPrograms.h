#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QOpenGLFunctions_4_3_Core;

namespace platform::metal {

// A linked GL program; a compute program also has its work group shape and
// the image units it declares images at (bit n for unit n; a unit past 31
// sets every bit).
struct LinkedProgram
{
    unsigned name = 0;
    std::size_t width = 0;
    std::size_t height = 0;
    std::uint32_t imageUnits = 0;
};

struct ShaderStage
{
    unsigned type = 0; // GL_COMPUTE_SHADER, GL_VERTEX_SHADER, GL_FRAGMENT_SHADER
    QByteArray source;
};

// Compiles and links the stages; nothing, with the compiler's or linker's
// text in `log`, when one fails. GL thread only.
std::optional<LinkedProgram> linkProgram(QOpenGLFunctions_4_3_Core* f, const std::vector<ShaderStage>& stages,
                                         QString* log);

} // namespace platform::metal
