#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace engine {

// A colour with components from 0 to 1. Particle colours are worked out in
// floats because their ranges and speeds push them past the ends before
// they are clamped.
struct ParticleColor
{
    float red = 1;
    float green = 1;
    float blue = 1;
    float alpha = 1;
};

// One kind of particle that an emitter layer (or a particle of a parent
// cell) gives birth to. The values are read when a particle is born, so a
// change reaches new particles only: particles in flight keep what they got.
// Every "range" is a spread on both sides: a particle's value is drawn
// evenly from value - range to value + range. Every "speed" is a change per
// second of the particle's life. Angles are radians, counter-clockwise in the
// layer's y-up coordinates; emission longitude 0 points down the y axis.
//
// Cells are shared between the layer that emits them and the effect that
// configures them; main thread only.
struct ParticleEmitterCell
{
    QString name;
    // The sprite, drawn centred on the particle and multiplied by its colour.
    // A null image makes particles that are never drawn (they still carry
    // sub-cells).
    QImage contents;

    float birthRate = 0; // particles a second
    float lifetime = 0;  // seconds; a particle whose drawn lifetime is not positive is never born
    float lifetimeRange = 0;
    float velocity = 0; // points a second
    float velocityRange = 0;
    float emissionLongitude = 0;
    // Tilt out of the layer's plane: only the part of the velocity that lies
    // in the plane (the cosine) moves the particle.
    float emissionLatitude = 0;
    float emissionRange = 0;
    float xAcceleration = 0; // points a second squared
    float yAcceleration = 0;
    float scale = 1; // sprite pixels to points
    float scaleRange = 0;
    float scaleSpeed = 0;
    float spin = 0; // radians a second
    float spinRange = 0;
    ParticleColor color;
    float redRange = 0;
    float greenRange = 0;
    float blueRange = 0;
    float alphaRange = 0;
    float redSpeed = 0;
    float greenSpeed = 0;
    float blueSpeed = 0;
    float alphaSpeed = 0;
    // How fast the cell's particles live and are born relative to the layer.
    float speed = 1;

    // Cells that every particle of this cell emits from where it is.
    std::vector<std::shared_ptr<ParticleEmitterCell>> emitterCells;
};

using ParticleEmitterCellPtr = std::shared_ptr<ParticleEmitterCell>;

} // namespace engine
