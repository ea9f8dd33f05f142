#pragma once

#include <cstdint>

namespace engine {

// The export of a clip's particle effects (special-effect types 1 to 8,
// which draw particles over the picture).
class QVParticleEffectExport
{
public:
    static bool isParticleEffectWithType(std::int32_t type) { return type >= 1 && type <= 8; }
};

} // namespace engine
