#pragma once

#include "engine/annotation/ParticleEmitterLayer.h"

#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

namespace engine {

// One particle effect of a clip (snow, rain, fireworks...): the emitter
// layers and cells of its kind, placed and sized for the view that shows it.
// A view holds one, forwards start, stop, play, pause and its frame to it,
// and draws it; all particle sizes and speeds follow the view's height.
//
// Created → start() → running → pause()/play() → stop() → no layer; start()
// after stop() builds fresh layers. Before start() and after stop(), play()
// and pause() do nothing and setFrame() only notes the frame. Main thread
// only.
class ParticleEmitterEffect
{
public:
    // The effect codes of a clip's "specialEffectType".
    enum Type { Snow = 1, Rain, SmallRain, Fireworks, ColorBall, Ribbon, Bubble, Flush };

    virtual ~ParticleEmitterEffect() = default;

    // A new, not yet started effect of the type; null for any type but 1 to 8.
    static std::unique_ptr<ParticleEmitterEffect> particleEffectWithType(int type);

    // Builds the emitter layer if it is missing (build(), then the placement);
    // cheap when built.
    virtual void start();
    void stop();
    void play();
    void pause();
    // Places the emitters for the current frame and sizes the particles.
    virtual void changeEmitterPosition() = 0;
    // Follows the view's new frame: a change of more than 2 points in either
    // dimension places the emitters again; particles in flight live on.
    void setFrame(const QRectF& frame);
    QRectF frame() const { return m_frame; }

    // The first emitter layer, null before start() and after stop().
    const std::shared_ptr<ParticleEmitterLayer>& mitterLayer() const { return m_mitterLayer; }
    // The second layer of the kinds that have one (flush), above the first.
    const std::shared_ptr<ParticleEmitterLayer>& emitterLayer2() const { return m_emitterLayer2; }
    // Every built layer, bottom first.
    std::vector<std::shared_ptr<ParticleEmitterLayer>> layers() const;

    // Every kind emits for the unmirrored direction.
    bool isReverseDirection() const { return false; }

    // Layers built from now on read this clock and start from this seed.
    void setClock(ParticleClock clock) { m_clock = std::move(clock); }
    void setSeed(std::uint32_t seed) { m_seed = seed; }

    // Draws every layer into a painter whose origin is the view's top-left
    // corner.
    void draw(QPainter& painter);

protected:
    // The view's height over the kind's scale divisor: the factor of every
    // size-dependent value.
    float scaleFactor(double divisor) const { return float(m_frame.height() / divisor); }
    double width() const { return m_frame.width(); }
    double height() const { return m_frame.height(); }
    QSizeF boundsSize() const { return m_frame.size(); }

    // Gives a new first layer the kind's cells and its own layer settings.
    virtual void build(ParticleEmitterLayer& layer) = 0;
    // A new layer on the effect's clock and seed, framed to the view, that
    // emits along a line as wide as the view.
    std::shared_ptr<ParticleEmitterLayer> makeLayer() const;
    void setEmitterLayer2(std::shared_ptr<ParticleEmitterLayer> layer) { m_emitterLayer2 = std::move(layer); }

private:
    QRectF m_frame;
    ParticleClock m_clock;
    std::uint32_t m_seed = 0;
    std::shared_ptr<ParticleEmitterLayer> m_mitterLayer;
    std::shared_ptr<ParticleEmitterLayer> m_emitterLayer2;
};

} // namespace engine
