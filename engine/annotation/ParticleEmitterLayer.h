#pragma once

#include "engine/annotation/ParticleEmitterCell.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

class QPainter;

namespace engine {

// The time source of emitter layers: seconds on a steady clock. Tests and
// off-screen rendering put their own in its place.
using ParticleClock = std::function<double()>;

// One live particle, in its layer's y-up coordinates.
struct Particle
{
    std::shared_ptr<const ParticleEmitterCell> cell;
    QPointF position;
    QPointF velocity;
    QPointF acceleration;
    float age = 0;
    float lifetime = 0;
    float scale = 1;
    float scaleSpeed = 0;
    float rotation = 0;
    float spin = 0;
    ParticleColor color;
    ParticleColor colorSpeed;
    float cellSpeed = 1;
    // Fractions of a particle owed to each of the cell's sub-cells.
    std::vector<double> owed;
};

// A particle emitter: emits particles of its cells from a point, line,
// rectangle or circle, moves them and draws them.
//
// Time works as for any timed layer: the layer's local time is
// (clock - beginTime) * speed + timeOffset, so speed 0 with the time offset
// at the current local time freezes the particles where they are. The
// simulation advances by the change of local time at each advance(), in steps
// of at most a sixtieth of a second. Changing the speed, time offset, begin
// time or clock first brings the particles up to date and then makes the new
// timing count from there: resuming after a pause goes on from where the
// particles stood instead of leaping over the paused time. A gap of more than
// a second between two advances (a layer that was not drawn) advances it by
// one second, and a step back in time advances nothing.
//
// Random draws come from a generator seeded with seed(): the same seed and
// the same clock readings give the same particles. Main thread only.
class ParticleEmitterLayer
{
public:
    enum class Shape { Point, Line, Rectangle, Circle };
    // Points: the shape's corners (a point's own position, a line's two ends,
    // a circle's centre);
    // Outline: anywhere on its edge; Surface: anywhere on its area.
    enum class Mode { Points, Outline, Surface };
    // Unordered draws particles over each other; Additive adds their colours.
    enum class RenderMode { Unordered, Additive };

    ParticleEmitterLayer();

    // The current media time of the default clock.
    static double currentMediaTime();

    void setClock(ParticleClock clock);
    double localTime() const;

    QPointF emitterPosition() const { return m_emitterPosition; }
    void setEmitterPosition(QPointF position) { m_emitterPosition = position; }
    QSizeF emitterSize() const { return m_emitterSize; }
    void setEmitterSize(QSizeF size) { m_emitterSize = size; }
    Shape emitterShape() const { return m_emitterShape; }
    void setEmitterShape(Shape shape) { m_emitterShape = shape; }
    Mode emitterMode() const { return m_emitterMode; }
    void setEmitterMode(Mode mode) { m_emitterMode = mode; }
    RenderMode renderMode() const { return m_renderMode; }
    void setRenderMode(RenderMode mode) { m_renderMode = mode; }

    // Factors on every cell's birth rate and lifetime.
    float birthRate() const { return m_birthRate; }
    void setBirthRate(float rate) { m_birthRate = rate; }
    float lifetime() const { return m_lifetime; }
    void setLifetime(float lifetime) { m_lifetime = lifetime; }

    // Restarts the random sequence.
    std::uint32_t seed() const { return m_seed; }
    void setSeed(std::uint32_t seed);

    // The layer's own size; drawing maps its y-up coordinates into a painter
    // whose origin is the layer's top-left corner.
    QSizeF bounds() const { return m_bounds; }
    void setBounds(QSizeF bounds) { m_bounds = bounds; }

    // The shadow that the layer's whole picture casts under itself: its
    // silhouette in the shadow colour at the shadow opacity, blurred by the
    // radius and moved by the offset (y up, as the layer's coordinates). With
    // the defaults (opacity 0) the layer casts none.
    float shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(float opacity) { m_shadowOpacity = opacity; }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius) { m_shadowRadius = radius; }
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(QSizeF offset) { m_shadowOffset = offset; }
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color) { m_shadowColor = color; }

    float speed() const { return m_speed; }
    void setSpeed(float speed);
    double timeOffset() const { return m_timeOffset; }
    void setTimeOffset(double offset);
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double time);

    const std::vector<ParticleEmitterCellPtr>& emitterCells() const { return m_emitterCells; }
    void setEmitterCells(std::vector<ParticleEmitterCellPtr> cells);

    // Brings the particles up to the layer's local time.
    void advance();
    const std::vector<Particle>& particles() const { return m_particles; }

    // Advances, then draws the particles (see bounds()).
    void draw(QPainter& painter);
    // Advances, then draws into a transparent image of the bounds' size.
    QImage image();

private:
    // Brings the particles up to date, changes the timing, and counts on
    // from there.
    template<typename Change>
    void retime(Change change);
    void step(double seconds);
    // Adds the births that `seconds` of the cell's time owe and takes the
    // whole ones off: the number of particles to bear now.
    int due(const ParticleEmitterCell& cell, double& owed, double seconds) const;
    void bear(const ParticleEmitterCellPtr& cell, QPointF origin, float parentSpeed, std::vector<Particle>& born);
    QPointF emissionPoint();
    float spread(float value, float range);
    double random01();
    QImage tinted(const QImage& sprite, const ParticleColor& color);
    // Draws the particles that reach into `visible`, in the render mode.
    void drawParticles(QPainter& painter, const QRectF& visible);
    // Draws the particles apart, then their shadow and them over it.
    void drawWithShadow(QPainter& painter);

    ParticleClock m_clock;
    QPointF m_emitterPosition;
    QSizeF m_emitterSize;
    Shape m_emitterShape = Shape::Point;
    Mode m_emitterMode = Mode::Points;
    RenderMode m_renderMode = RenderMode::Unordered;
    float m_birthRate = 1;
    float m_lifetime = 1;
    std::uint32_t m_seed = 0;
    std::mt19937 m_random;
    QSizeF m_bounds;
    float m_speed = 1;
    double m_timeOffset = 0;
    double m_beginTime = 0;
    float m_shadowOpacity = 0;
    double m_shadowRadius = 3;
    QSizeF m_shadowOffset{0, -3};
    QColor m_shadowColor = Qt::black;
    std::vector<ParticleEmitterCellPtr> m_emitterCells;
    std::vector<double> m_owed; // per top-level cell
    std::vector<Particle> m_particles;
    std::map<std::pair<qint64, std::uint32_t>, QImage> m_tints;
    double m_simulatedTime = 0;
    bool m_simulating = false;
};

} // namespace engine
