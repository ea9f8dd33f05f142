#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

namespace engine {

// Renders a clip's particle effect into a movie that the project export
// blends over the clip: the effect's particles over opaque black, 25 frames
// a second, H.264 in MPEG-4, drawn as they would look in a view of the
// movie's size. Keeps nothing between calls.
class QVParticleEffectExport
{
public:
    // The effect codes that draw particles over the picture: 1 to 8.
    static bool isParticleEffectWithType(std::int32_t type) { return std::uint32_t(type) - 1 < 8; }

    // Starts rendering `duration` seconds (counted in whole hundredths) of
    // the effect at `size` into `exportPath`, replacing any file there, and
    // returns. The rendering runs on a thread of its own, drawing the view
    // without any window, so any thread may call this, the main thread too.
    // `completeHandler` gets true, on that thread, once the movie is
    // complete; false when it could not be written, and then no file is left
    // at the path. Callers pass only particle effect codes.
    static void generateParticelEffectVideoWithEffectType(int type, float duration, QSize size,
                                                          const QString& exportPath,
                                                          std::function<void(bool)> completeHandler);
};

} // namespace engine
