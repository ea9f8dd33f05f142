#include "engine/annotation/ParticleEmitterLayer.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using engine::ParticleEmitterCell;
using engine::ParticleEmitterLayer;

namespace {

// A layer on a hand-driven clock whose one cell makes still particles of a
// 9 x 9 white square.
struct ParticleLayerFixture
{
    double now = 0;
    std::shared_ptr<ParticleEmitterCell> cell = std::make_shared<ParticleEmitterCell>();
    ParticleEmitterLayer layer;

    ParticleLayerFixture()
    {
        layer.setClock([this] { return now; });
        layer.setBounds({100, 80});
        layer.setEmitterPosition({20, 10});
        cell->contents = QImage(9, 9, QImage::Format_ARGB32_Premultiplied);
        cell->contents.fill(Qt::white);
        cell->birthRate = 10;
        cell->lifetime = 10;
        layer.setEmitterCells({cell});
    }

    void runTo(double until)
    {
        while (now < until - 1e-9) {
            now = std::min(until, now + 0.04);
            layer.advance();
        }
    }
};

} // namespace

TEST(ParticleEmitterLayer, BirthsFollowTheRateAndParticlesDieAtTheirLifetime)
{
    ParticleLayerFixture fixture;
    fixture.cell->lifetime = 0.5f;
    fixture.runTo(1);
    EXPECT_NEAR(int(fixture.layer.particles().size()), 5, 1);
    fixture.runTo(2);
    EXPECT_NEAR(int(fixture.layer.particles().size()), 5, 1);
    for (const auto& particle : fixture.layer.particles())
        EXPECT_LT(particle.age, 0.5f);

    fixture.layer.setBirthRate(0);
    fixture.runTo(2.6);
    EXPECT_TRUE(fixture.layer.particles().empty());
}

TEST(ParticleEmitterLayer, ParticlesFollowVelocityAndAccelerationExactly)
{
    ParticleLayerFixture fixture;
    fixture.cell->birthRate = 1;
    fixture.cell->velocity = 10; // longitude 0 points down
    fixture.cell->xAcceleration = 4;
    fixture.runTo(1.1);
    ASSERT_EQ(fixture.layer.particles().size(), 1u);
    const auto before = fixture.layer.particles().front();
    fixture.runTo(1.6);
    const auto& after = fixture.layer.particles().front();
    const double t = after.age - before.age;
    EXPECT_NEAR(t, 0.5, 1e-6);
    EXPECT_NEAR(after.position.y() - before.position.y(), -10 * t, 1e-4);
    EXPECT_NEAR(after.position.x() - before.position.x(), before.velocity.x() * t + 2 * t * t, 1e-4);
}

TEST(ParticleEmitterLayer, SameSeedRepeatsTheParticlesAndAnotherSeedDoesNot)
{
    const auto positions = [](std::uint32_t seed) {
        ParticleLayerFixture fixture;
        fixture.cell->velocity = 50;
        fixture.cell->emissionRange = 3;
        fixture.layer.setSeed(seed);
        fixture.runTo(1);
        std::vector<QPointF> result;
        for (const auto& particle : fixture.layer.particles())
            result.push_back(particle.position);
        return result;
    };
    EXPECT_EQ(positions(3), positions(3));
    EXPECT_NE(positions(3), positions(4));
}

TEST(ParticleEmitterLayer, ShapesAndModesPlaceTheBirths)
{
    struct Case
    {
        ParticleEmitterLayer::Shape shape;
        ParticleEmitterLayer::Mode mode;
        std::function<bool(QPointF)> onShape;
    };
    // Emitter at (50, 40), size 20 x 10.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    const Case cases[] = {
        {ParticleEmitterLayer::Shape::Point, ParticleEmitterLayer::Mode::Points,
         [&](QPointF p) { return near(p.x(), 50) && near(p.y(), 40); }},
        {ParticleEmitterLayer::Shape::Line, ParticleEmitterLayer::Mode::Surface,
         [&](QPointF p) { return p.x() >= 40 && p.x() <= 60 && near(p.y(), 40); }},
        {ParticleEmitterLayer::Shape::Line, ParticleEmitterLayer::Mode::Points,
         [&](QPointF p) { return (near(p.x(), 40) || near(p.x(), 60)) && near(p.y(), 40); }},
        {ParticleEmitterLayer::Shape::Rectangle, ParticleEmitterLayer::Mode::Surface,
         [](QPointF p) { return p.x() >= 40 && p.x() <= 60 && p.y() >= 35 && p.y() <= 45; }},
        {ParticleEmitterLayer::Shape::Rectangle, ParticleEmitterLayer::Mode::Outline,
         [&](QPointF p) {
             return (near(p.x(), 40) || near(p.x(), 60) || near(p.y(), 35) || near(p.y(), 45)) && p.x() >= 40 - 1e-6 &&
                    p.x() <= 60 + 1e-6 && p.y() >= 35 - 1e-6 && p.y() <= 45 + 1e-6;
         }},
        {ParticleEmitterLayer::Shape::Circle, ParticleEmitterLayer::Mode::Outline,
         [](QPointF p) { return std::abs(std::hypot((p.x() - 50) / 10, (p.y() - 40) / 5) - 1) < 1e-6; }},
    };
    for (const Case& c : cases) {
        ParticleLayerFixture fixture;
        fixture.layer.setEmitterPosition({50, 40});
        fixture.layer.setEmitterSize({20, 10});
        fixture.layer.setEmitterShape(c.shape);
        fixture.layer.setEmitterMode(c.mode);
        fixture.cell->birthRate = 100;
        fixture.runTo(0.5);
        ASSERT_GT(fixture.layer.particles().size(), 40u);
        QRectF spread;
        for (const auto& particle : fixture.layer.particles()) {
            EXPECT_TRUE(c.onShape(particle.position))
                << int(c.shape) << "/" << int(c.mode) << " at " << particle.position.x() << "," << particle.position.y();
            spread |= QRectF(particle.position, QSizeF(1e-9, 1e-9));
        }
        if (c.shape != ParticleEmitterLayer::Shape::Point) {
            EXPECT_GT(spread.width(), 15) << int(c.shape) << "/" << int(c.mode);
        }
    }
}

TEST(ParticleEmitterLayer, DrawsTintedSpritesWhereTheParticlesAre)
{
    ParticleLayerFixture fixture;
    fixture.cell->color = {1, 0, 0, 1};
    fixture.runTo(1);
    const QImage image = fixture.layer.image();
    ASSERT_EQ(image.size(), QSize(100, 80));
    // y grows upward: the emitter at (20, 10) is 10 pixels above the bottom.
    const QColor ink = image.pixelColor(20, 69);
    EXPECT_EQ(ink.alpha(), 255);
    EXPECT_GT(ink.red(), 240);
    EXPECT_LT(ink.green(), 10);
    EXPECT_EQ(image.pixelColor(20, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(80, 69).alpha(), 0);
}

TEST(ParticleEmitterLayer, AdditiveModeAddsOverlappingParticles)
{
    const auto greyAtEmitter = [](ParticleEmitterLayer::RenderMode mode) {
        ParticleLayerFixture fixture;
        fixture.cell->color = {0.1f, 0.1f, 0.1f, 1};
        fixture.layer.setRenderMode(mode);
        fixture.runTo(0.55); // five particles on one spot
        QImage image(100, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        fixture.layer.draw(painter);
        painter.end();
        return image.pixelColor(20, 69).red();
    };
    const int one = greyAtEmitter(ParticleEmitterLayer::RenderMode::Unordered);
    EXPECT_NEAR(one, 25, 3);
    EXPECT_NEAR(greyAtEmitter(ParticleEmitterLayer::RenderMode::Additive), 5 * one, 6);
}

TEST(ParticleEmitterLayer, SubCellsAreEmittedFromTheirParticles)
{
    ParticleLayerFixture fixture;
    fixture.cell->birthRate = 1;
    fixture.cell->velocity = -100; // up
    auto sub = std::make_shared<ParticleEmitterCell>();
    sub->name = QStringLiteral("sub");
    sub->birthRate = 20;
    sub->lifetime = 5;
    fixture.cell->emitterCells = {sub};
    fixture.runTo(2);
    int subParticles = 0;
    for (const auto& particle : fixture.layer.particles()) {
        if (particle.cell != sub)
            continue;
        ++subParticles;
        // Still particles left behind along the parent's upward path.
        EXPECT_NEAR(particle.position.x(), 20, 1e-6);
        EXPECT_GT(particle.position.y(), 10);
    }
    EXPECT_NEAR(subParticles, 20, 2);
}

TEST(ParticleEmitterLayer, CastsTheShadowOfItsPictureInTheShadowColour)
{
    // One half-transparent red square at (20, 69) in image rows.
    const auto drawn = [](const std::function<void(ParticleEmitterLayer&)>& shadow) {
        ParticleLayerFixture fixture;
        fixture.cell->birthRate = 1;
        fixture.cell->color = {1, 0, 0, 0.5f};
        shadow(fixture.layer);
        fixture.runTo(1.5);
        EXPECT_EQ(fixture.layer.particles().size(), 1u);
        return fixture.layer.image();
    };

    const QImage plain = drawn([](ParticleEmitterLayer&) {});
    EXPECT_NEAR(plain.pixelColor(20, 69).alpha(), 128, 1);
    EXPECT_EQ(plain.pixelColor(20, 69).green(), 0);

    // Radius 0 and no offset: a white silhouette right under the particle
    // makes its edge-free square more opaque and paler.
    const QImage under = drawn([](ParticleEmitterLayer& layer) {
        layer.setShadowOpacity(1);
        layer.setShadowRadius(0);
        layer.setShadowOffset({0, 0});
        layer.setShadowColor(Qt::white);
    });
    const QColor rim = under.pixelColor(20, 69);
    EXPECT_NEAR(rim.alpha(), 191, 2);
    EXPECT_NEAR(rim.red(), 255, 2);
    EXPECT_NEAR(rim.green(), 85, 3);
    EXPECT_EQ(under.pixelColor(20, 50).alpha(), 0);

    // The offset is y up; the opacity scales the colour's own alpha.
    const auto offsetShadow = [](double radius) {
        return [radius](ParticleEmitterLayer& layer) {
            layer.setShadowOpacity(0.5f);
            layer.setShadowRadius(radius);
            layer.setShadowOffset({30, 20});
            layer.setShadowColor(Qt::blue);
        };
    };
    const QImage moved = drawn(offsetShadow(0));
    EXPECT_NEAR(moved.pixelColor(20, 69).alpha(), 128, 1);
    const QColor cast = moved.pixelColor(50, 49);
    EXPECT_NEAR(cast.alpha(), 64, 2);
    EXPECT_EQ(cast.blue(), 255);
    EXPECT_EQ(moved.pixelColor(50, 58).alpha(), 0);

    // A radius blurs the shadow past the square's edge and thins its middle.
    const QImage blurred = drawn(offsetShadow(8));
    EXPECT_GT(blurred.pixelColor(50, 58).alpha(), 0);
    EXPECT_LT(blurred.pixelColor(50, 49).alpha(), 60);
    EXPECT_NEAR(blurred.pixelColor(20, 69).alpha(), 128, 1);
}
