#include "engine/annotation/ParticleEmitterEffect.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using engine::ParticleEmitterCellPtr;
using engine::ParticleEmitterEffect;
using engine::ParticleEmitterLayer;

namespace {

// An effect on a hand-driven clock, started in a frame of the given size.
struct ParticleEffectFixture
{
    double now = 0;
    std::unique_ptr<ParticleEmitterEffect> effect;

    explicit ParticleEffectFixture(int type, QSizeF size = {400, 400})
        : effect(ParticleEmitterEffect::particleEffectWithType(type))
    {
        effect->setClock([this] { return now; });
        effect->setSeed(7);
        effect->setFrame(QRectF(QPointF(0, 0), size));
        effect->start();
    }

    void runTo(double until)
    {
        while (now < until - 1e-9) {
            now = std::min(until, now + 0.04);
            for (const auto& layer : effect->layers())
                layer->advance();
        }
    }

    ParticleEmitterLayer& layer() const { return *effect->mitterLayer(); }
    const ParticleEmitterCellPtr& cell(std::size_t index = 0) const { return layer().emitterCells().at(index); }
};

struct ParticleMotion
{
    int count = 0;
    QPointF meanPosition;
    QPointF meanVelocity;
};

ParticleMotion particleMotion(const ParticleEmitterLayer& layer, const QString& cellName = {},
                              const engine::ParticleEmitterCell* cell = nullptr)
{
    ParticleMotion motion;
    for (const auto& particle : layer.particles()) {
        if ((cell && particle.cell.get() != cell) || (!cellName.isEmpty() && particle.cell->name != cellName))
            continue;
        ++motion.count;
        motion.meanPosition += particle.position;
        motion.meanVelocity += particle.velocity;
    }
    if (motion.count) {
        motion.meanPosition /= motion.count;
        motion.meanVelocity /= motion.count;
    }
    return motion;
}

std::vector<QPointF> particlePositions(const ParticleEmitterEffect& effect)
{
    std::vector<QPointF> positions;
    for (const auto& layer : effect.layers()) {
        for (const auto& particle : layer->particles())
            positions.push_back(particle.position);
    }
    return positions;
}

} // namespace

TEST(ParticleEmitterEffect, FactoryBuildsEachKindByItsCode)
{
    struct Case
    {
        int type;
        QStringList cellNames;
        ParticleEmitterLayer::Shape shape;
        ParticleEmitterLayer::RenderMode renderMode;
        QPointF position; // in a 400 x 300 frame
        bool secondLayer;
    };
    using Shape = ParticleEmitterLayer::Shape;
    const auto unordered = ParticleEmitterLayer::RenderMode::Unordered;
    const Case cases[] = {
        {1, {"snow"}, Shape::Line, unordered, {200, 300}, false},
        {2, {""}, Shape::Line, unordered, {200, 320}, false},
        {3, {""}, Shape::Line, unordered, {200, 300}, false},
        {4, {"shootCell"}, Shape::Line, ParticleEmitterLayer::RenderMode::Additive, {200, 0}, false},
        {5, {"colorBallCell"}, Shape::Point, unordered, {360, 400}, false},
        {6, {"ribbon", "ribbon", "ribbon"}, Shape::Line, unordered, {200, 300}, false},
        {7, {"", ""}, Shape::Line, unordered, {200, -100}, false},
        {8, {""}, Shape::Line, unordered, {480, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ParticleEffectFixture fixture(c.type, {400, 300});
        QStringList names;
        for (const auto& cell : fixture.layer().emitterCells()) {
            names << cell->name;
            EXPECT_FALSE(cell->contents.isNull()); // every sprite is found
        }
        EXPECT_EQ(names, c.cellNames);
        EXPECT_EQ(fixture.layer().emitterShape(), c.shape);
        EXPECT_EQ(fixture.layer().renderMode(), c.renderMode);
        EXPECT_EQ(fixture.layer().emitterPosition(), c.position);
        EXPECT_EQ(bool(fixture.effect->emitterLayer2()), c.secondLayer);
        EXPECT_FALSE(fixture.effect->isReverseDirection());
    }
    for (int type : {0, 9, -1})
        EXPECT_EQ(ParticleEmitterEffect::particleEffectWithType(type), nullptr) << type;

    // Fireworks burst through a chain of sub-cells; the flush's second layer
    // sits at the top-right.
    ParticleEffectFixture fireworks(4);
    const auto& explode = fireworks.cell()->emitterCells.at(0);
    EXPECT_EQ(explode->name, "explodeCell");
    EXPECT_TRUE(explode->contents.isNull());
    EXPECT_EQ(explode->emitterCells.at(0)->name, "sparkCell");
    ParticleEffectFixture flush(8, {400, 300});
    EXPECT_EQ(flush.effect->emitterLayer2()->emitterPosition(), QPointF(480, 300));
}

TEST(ParticleEmitterEffect, SnowRibbonAndFlushCastAHardShadowUnderTheirParticles)
{
    struct Case
    {
        int type;
        float opacity;
        QColor color;
    };
    // The layer defaults: no shadow, radius 3, offset down, black.
    const Case cases[] = {
        {1, 1, Qt::white}, {2, 0, Qt::black}, {3, 0, Qt::black}, {4, 0, Qt::black},
        {5, 0, Qt::black}, {6, 1, Qt::black}, {7, 0, Qt::black}, {8, 1, Qt::white},
    };
    for (const Case& c : cases) {
        ParticleEffectFixture fixture(c.type);
        for (const auto& layer : fixture.effect->layers()) {
            SCOPED_TRACE(c.type);
            EXPECT_EQ(layer->shadowOpacity(), c.opacity);
            EXPECT_EQ(layer->shadowColor(), c.color);
            EXPECT_EQ(layer->shadowRadius(), c.opacity > 0 ? 0 : 3);
            EXPECT_EQ(layer->shadowOffset(), c.opacity > 0 ? QSizeF(0, 0) : QSizeF(0, -3));
        }
    }
}

TEST(ParticleEmitterEffect, SizesScaleWithTheViewHeight)
{
    struct Case
    {
        int type;
        double height;
        std::size_t cell;
        float ParticleEmitterCellPtr::element_type::*field;
        float expected;
    };
    using Cell = engine::ParticleEmitterCell;
    const Case cases[] = {
        {1, 400, 0, &Cell::lifetime, 60},  {1, 400, 0, &Cell::scale, 0.02f},      {1, 800, 0, &Cell::lifetime, 120},
        {1, 800, 0, &Cell::scale, 0.04f},  {7, 400, 0, &Cell::scale, 0.45f},      {7, 400, 0, &Cell::lifetime, 20},
        {7, 400, 0, &Cell::yAcceleration, 3}, {7, 800, 0, &Cell::scale, 0.9f},    {7, 800, 0, &Cell::lifetime, 40},
        {7, 800, 1, &Cell::lifetimeRange, 120}, {7, 800, 1, &Cell::lifetime, 0},  {2, 300, 0, &Cell::speed, 0.5f},
        {4, 350, 0, &Cell::velocity, -200}, {4, 350, 0, &Cell::lifetime, 1.02f}, {8, 250, 0, &Cell::xAcceleration, -500},
    };
    for (const Case& c : cases) {
        ParticleEffectFixture fixture(c.type, {300, c.height});
        EXPECT_FLOAT_EQ((*fixture.cell(c.cell)).*c.field, c.expected) << "type " << c.type << " height " << c.height;
    }
    // The burst keeps its absolute values at any height.
    ParticleEffectFixture fireworks(4, {300, 1400});
    const auto& explode = fireworks.cell()->emitterCells.at(0);
    EXPECT_FLOAT_EQ(explode->lifetime, 0.5f);
    EXPECT_FLOAT_EQ(explode->scale, 2.5f);
    EXPECT_FLOAT_EQ(explode->emitterCells.at(0)->scale, 1.5f);
}

TEST(ParticleEmitterEffect, EachKindMovesItsOwnWay)
{
    {
        ParticleEffectFixture snow(1), rain(2), fineRain(3);
        snow.runTo(5);
        rain.runTo(1);
        fineRain.runTo(2);
        const ParticleMotion flakes = particleMotion(snow.layer());
        const ParticleMotion drops = particleMotion(rain.layer());
        const ParticleMotion fine = particleMotion(fineRain.layer());
        ASSERT_GT(flakes.count, 100);
        EXPECT_LT(flakes.meanVelocity.y(), -5);   // snow falls
        EXPECT_GT(flakes.meanVelocity.y(), -100); // gently
        EXPECT_LT(flakes.meanPosition.y(), 400);
        EXPECT_LT(drops.meanVelocity.y(), 10 * flakes.meanVelocity.y()); // rain falls fast
        EXPECT_LT(fine.meanVelocity.y(), -100);
        EXPECT_GT(fine.meanVelocity.x(), 10); // and fine rain slants
    }
    {
        ParticleEffectFixture fireworks(4, {400, 700});
        fireworks.runTo(0.9);
        const ParticleMotion shells = particleMotion(fireworks.layer(), "shootCell");
        ASSERT_GT(shells.count, 0);
        EXPECT_GT(shells.meanVelocity.y(), 200); // shells rise
        EXPECT_EQ(particleMotion(fireworks.layer(), "sparkCell").count, 0);
        fireworks.runTo(2.5);
        const ParticleMotion sparks = particleMotion(fireworks.layer(), "sparkCell");
        EXPECT_GT(sparks.count, 50);          // then burst
        EXPECT_GT(sparks.meanPosition.y(), 200); // high above the emitter
    }
    {
        ParticleEffectFixture balls(5), ribbon(6), bubbles(7);
        balls.runTo(8);
        ribbon.runTo(5);
        bubbles.runTo(6);
        EXPECT_LT(particleMotion(balls.layer()).meanVelocity.y(), -20); // balls fall
        EXPECT_LT(particleMotion(ribbon.layer()).meanVelocity.y(), -5);
        const ParticleMotion left = particleMotion(bubbles.layer(), {}, bubbles.cell(0).get());
        const ParticleMotion right = particleMotion(bubbles.layer(), {}, bubbles.cell(1).get());
        ASSERT_GT(left.count, 5);
        ASSERT_GT(right.count, 2);
        EXPECT_GT(left.meanVelocity.y(), 0); // bubbles rise
        EXPECT_GT(right.meanVelocity.y(), 0);
        EXPECT_LT(left.meanVelocity.x(), right.meanVelocity.x()); // and drift apart
    }
    {
        ParticleEffectFixture flush(8, {400, 500});
        flush.runTo(4);
        const ParticleMotion up = particleMotion(flush.layer());
        const ParticleMotion down = particleMotion(*flush.effect->emitterLayer2());
        ASSERT_GT(up.count, 0);
        ASSERT_GT(down.count, 0);
        EXPECT_GT(up.meanVelocity.y(), 0);
        EXPECT_LT(down.meanVelocity.y(), 0);
        EXPECT_LT(up.meanVelocity.x(), -100); // both sweep leftwards
        EXPECT_LT(down.meanVelocity.x(), -100);
    }
}

TEST(ParticleEmitterEffect, PauseFreezesAndPlayGoesOnFromThere)
{
    ParticleEffectFixture snow(1);
    snow.runTo(2);
    snow.effect->pause();
    EXPECT_EQ(snow.layer().speed(), 0);
    const auto paused = particlePositions(*snow.effect);
    ASSERT_FALSE(paused.empty());
    snow.runTo(7);
    EXPECT_EQ(particlePositions(*snow.effect), paused);

    snow.effect->play();
    EXPECT_EQ(snow.layer().speed(), 1);
    snow.runTo(7.04);
    const auto resumed = particlePositions(*snow.effect);
    ASSERT_GE(resumed.size(), paused.size());
    double moved = 0;
    for (std::size_t i = 0; i < paused.size(); ++i)
        moved = std::max(moved, std::hypot(resumed[i].x() - paused[i].x(), resumed[i].y() - paused[i].y()));
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 5); // one frame's worth, not the five paused seconds
}

TEST(ParticleEmitterEffect, StartTwiceKeepsTheEmittersAndStopDropsThem)
{
    for (int type : {1, 8}) {
        ParticleEffectFixture fixture(type);
        const auto layers = fixture.effect->layers();
        const auto cells = fixture.layer().emitterCells();
        fixture.runTo(2);
        fixture.effect->start();
        EXPECT_EQ(fixture.effect->layers(), layers);
        EXPECT_EQ(fixture.layer().emitterCells(), cells);
        EXPECT_FALSE(fixture.layer().particles().empty());

        fixture.effect->stop();
        EXPECT_EQ(fixture.effect->mitterLayer(), nullptr);
        EXPECT_TRUE(fixture.effect->layers().empty());
        fixture.effect->pause(); // nothing to pause
        fixture.effect->setFrame({0, 0, 100, 100});
        fixture.effect->start();
        ASSERT_NE(fixture.effect->mitterLayer(), nullptr);
        EXPECT_NE(fixture.effect->mitterLayer(), layers.front());
        EXPECT_TRUE(fixture.layer().particles().empty());
        EXPECT_EQ(fixture.layer().bounds(), QSizeF(100, 100));
    }
}

TEST(ParticleEmitterEffect, ResizeBeyondTwoPointsPlacesTheEmitterAgain)
{
    ParticleEffectFixture snow(1);
    snow.effect->setFrame({0, 0, 402, 402});
    EXPECT_EQ(snow.layer().emitterPosition(), QPointF(200, 400));
    EXPECT_EQ(snow.layer().bounds(), QSizeF(402, 402));
    snow.effect->setFrame({0, 0, 402.5, 400});
    EXPECT_EQ(snow.layer().emitterPosition(), QPointF(201.25, 400));
    EXPECT_EQ(snow.layer().emitterSize(), QSizeF(402.5, 400));

    // Fine rain sizes its own emitter until a resize gives it the bounds.
    ParticleEffectFixture fineRain(3);
    EXPECT_EQ(fineRain.layer().emitterSize(), QSizeF(480, 400));
    fineRain.effect->setFrame({0, 0, 300, 600});
    EXPECT_EQ(fineRain.layer().emitterSize(), QSizeF(300, 600));
    EXPECT_FLOAT_EQ(fineRain.cell()->lifetime, 40);
}

TEST(ParticleEmitterEffect, APausedEffectStaysPausedThroughAResize)
{
    ParticleEffectFixture flush(8);
    flush.runTo(2);
    flush.effect->pause();
    const auto paused = particlePositions(*flush.effect);
    flush.now = 3;
    flush.effect->setFrame({0, 0, 800, 600});
    flush.runTo(5);
    for (const auto& layer : flush.effect->layers())
        EXPECT_EQ(layer->speed(), 0);
    EXPECT_EQ(flush.layer().emitterPosition(), QPointF(960, 0));
    EXPECT_EQ(flush.effect->emitterLayer2()->emitterPosition(), QPointF(960, 600));
    EXPECT_EQ(particlePositions(*flush.effect), paused);
}

TEST(ParticleEmitterEffect, DrawsEveryLayerIntoTheViewsPicture)
{
    ParticleEffectFixture fireworks(4, {320, 240});
    fireworks.runTo(2.5);
    QImage image(320, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    fireworks.effect->draw(painter);
    painter.end();
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            lit += qGray(image.pixel(x, y)) > 40;
    }
    EXPECT_GT(lit, 100);
}
