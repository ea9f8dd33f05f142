#pragma once

#include "engine/metal/QVMetalImageCustomFilter02.h"

namespace engine {

// The fixed values a matrix look sets after its base's load, in this order:
// brightness 0, contrast 1, intensity 1, the identity matrix, then
// `brightness`, `contrast`, the hue turned by `hueDegrees`, `saturation`
// and the brightness factor `brightnessFactor`.
struct MatrixLookRecipe
{
    double brightness = 0;
    double contrast = 0;
    float hueDegrees = 0;
    float saturation = 1;
    float brightnessFactor = 1;
};

// A colour look over the second look's buffer (brightness, contrast amount
// and colour matrix) whose kernel adds a finish of its own.
class MatrixLook : public QVMetalImageCustomFilter02
{
public:
    MatrixLook(QString kernelName, const MatrixLookRecipe& recipe);

    bool loadCPS() override;

    const MatrixLookRecipe& recipe() const { return m_recipe; }

private:
    MatrixLookRecipe m_recipe;
};

} // namespace engine
