#include "render/texture/TipPyramid.h"

#include "render/utilities/GLFunctions.h"

namespace inkpane {

TipPyramid TipPyramid::ofTexture(GLuint texture)
{
    TipPyramid pyramid;
    if (texture == 0)
        return pyramid;
    GLFunctions* f = gl();
    GLint bound = 0;
    f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    f->glBindTexture(GL_TEXTURE_2D, texture);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> rgba;
    for (int index = 0;; ++index) {
        Level level;
        f->glGetTexLevelParameteriv(GL_TEXTURE_2D, index, GL_TEXTURE_WIDTH, &level.width);
        f->glGetTexLevelParameteriv(GL_TEXTURE_2D, index, GL_TEXTURE_HEIGHT, &level.height);
        if (level.width <= 0 || level.height <= 0)
            break;
        const size_t pixels = size_t(level.width) * size_t(level.height);
        rgba.resize(pixels * 4);
        f->glGetTexImage(GL_TEXTURE_2D, index, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        level.alpha.resize(pixels);
        for (size_t i = 0; i < pixels; ++i)
            level.alpha[i] = float(rgba[4 * i + 3]) / 255.0f;
        pyramid.m_levels.push_back(std::move(level));
        if (pyramid.m_levels.back().width == 1 && pyramid.m_levels.back().height == 1)
            break;
    }
    f->glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return pyramid;
}

} // namespace inkpane
