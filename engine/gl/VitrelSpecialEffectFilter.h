#pragma once

#include "platform/gl/VitrelFilter.h"

#include <QString>

#include <cstdint>

namespace engine {

// A single-input filter whose shader changes from frame to frame: the
// chains hand it the index of the frame being drawn, which its shader reads
// as the uniform `int renderIndex` (clamped to the 32-bit range; 0 until
// set). Set on one thread, before drawing.
class VitrelSpecialEffectFilter : public platform::gl::VitrelFilter
{
public:
    // `fragmentShader`: GLSL 330 core of the framework's single-input interface.
    explicit VitrelSpecialEffectFilter(const QString& fragmentShader);

    std::int64_t renderIndex() const { return m_renderIndex; }
    void setRenderIndex(std::int64_t renderIndex);

private:
    std::int64_t m_renderIndex = 0;
};

} // namespace engine
