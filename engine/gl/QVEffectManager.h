#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace engine {

class QVAudioRenderParameter;

// The effect catalogue: the names under which effects are offered and saved
// (equaliser presets, filter looks, transitions, item animations) and the
// numbers the engine keys them by. Names are matched exactly, case included;
// a name the catalogue does not know gives 0, the "none" of every kind.
//
// Holds nothing; callable from any thread.
class QVEffectManager
{
public:
    // The kind of effect whose names supportedEffectWithType lists.
    static constexpr std::int32_t kAnimationEffects = 5;

    // The equaliser preset of a name: "EQEffectDefault" 0 to "EQEffectCustom" 11.
    static std::int32_t effectTypeWithName(const QString& name);
    // New sound settings of a preset: its number and the catalogue's gains for
    // it (all 0 for a number outside 0-11). The catalogue's own presets 2 and 3
    // differ from the equaliser's.
    static std::shared_ptr<QVAudioRenderParameter> paramsWithEffectType(std::int32_t type);

    // The filter type of a look or effect name ("Water" 1 to "Shaking" 51).
    static std::int32_t videoTypeFilterWithName(const QString& name);
    // The transition type of a name ("FadeWhite" 1 to "Duplicate" 49).
    static std::int32_t transitionTypeWithName(const QString& name);

    // The names of a kind of effect in the order they are offered: for
    // kAnimationEffects the entrance and exit animations, the cycles and the
    // scroll directions; nothing for any other kind.
    static QStringList supportedEffectWithType(std::int32_t type);
    // The entrance and exit code of an animation name ("BaseTypeNone" 0 to
    // "BaseTypeScrollDown" 11).
    static std::int32_t basicTypeWithName(const QString& name);
    // The cycle code of an animation name ("CycleTypeNone" 0 to
    // "CycleTypeLight" 10).
    static std::int32_t cycleTypeWithName(const QString& name);
};

} // namespace engine
