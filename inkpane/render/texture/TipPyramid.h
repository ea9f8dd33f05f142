#pragma once

#include <qopengl.h>

#include <vector>

namespace inkpane {

// A brush tip texture's alpha at every level of its mipmap chain, read back
// once from the texture, so that stamps drawn in memory sample the very
// texels the line program samples. Rows bottom-up as the texture holds them,
// alpha from 0 to 1.
class TipPyramid
{
public:
    struct Level
    {
        int width = 0;
        int height = 0;
        std::vector<float> alpha;
        float at(int column, int row) const { return alpha[size_t(row) * size_t(width) + size_t(column)]; }
    };

    // The levels of `texture` down to 1 x 1; empty when it has none. Needs
    // the texture's context current; the bound texture stays bound.
    static TipPyramid ofTexture(GLuint texture);

    bool isEmpty() const { return m_levels.empty(); }
    int levelCount() const { return int(m_levels.size()); }
    const Level& level(int index) const { return m_levels[size_t(index)]; }

private:
    std::vector<Level> m_levels;
};

} // namespace inkpane
