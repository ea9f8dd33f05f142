#pragma once


#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace engine {

// Renders a clip's particle effect into a movie that the project export
// blends over the clip: the effect's particles over opaque black, 25 frames
// a second, H.264 in MPEG-4, drawn as they would look in a view of the
// movie's size. Keeps nothing between calls.
class QVParticleEffectExport
{
public:
    // One movie being rendered on a thread of its own, owned by whoever
    // started it. Destroying it stops the rendering: see stop().
    class Rendering
    {
    public:
        ~Rendering();
        Rendering(const Rendering&) = delete;
        Rendering& operator=(const Rendering&) = delete;

        // Ends the rendering at its next picture and waits for its thread,
        // so that when it returns the completion handler has answered and a
        // movie that was not complete is gone from the path. A movie that
        // was already complete stays. Idempotent; not thread-safe. From the
        // completion handler it only lets the rendering end by itself.
        void stop();

    private:
        friend class QVParticleEffectExport;
        Rendering() = default;
        std::jthread m_thread;
    };

    // Starts rendering `duration` seconds (counted in whole hundredths) of
    // the effect at `size` into `exportPath`, replacing any file there, and
    // returns the running rendering. It draws the view without any window,
    // so any thread may call this, the main thread too. `completeHandler`
    // gets one answer, on the rendering's thread: true once the movie is
    // complete; false when it could not be written or the rendering was
    // stopped first, and then no file is left at the path. Callers pass only
    // particle effect codes.
    [[nodiscard]] static std::unique_ptr<Rendering>
    generateParticelEffectVideoWithEffectType(int type, float duration, QSize size, const QString& exportPath,
                                              std::function<void(bool)> completeHandler);
};

} // namespace engine
