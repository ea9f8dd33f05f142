#include "engine/annotation/ParticleEmitterEffect.h"

#include "engine/model/QVVideoGeneral.h"
#include "platform/foundation/Bundle.h"

#include <QPainter>

#include <cmath>
#include <numbers>
#include <optional>

namespace engine {

namespace {

constexpr float kParticlePi = std::numbers::pi_v<float>;

using Layer = ParticleEmitterLayer;

// A sprite of the application's resources, "DuvivIDISource.bundle/<name>";
// a missing file gives a null image, whose cell then shows nothing.
QImage particleSprite(const QString& name)
{
    const QString path =
        platform::Bundle::mainBundle().pathForResource(QStringLiteral("DuvivIDISource.bundle/") + name, {});
    if (path.isEmpty())
        return {};
    return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A hard shadow right under the particles: it thickens the soft edges of the
// sprites with the shadow colour, so flakes and sparks read as solid bits
// rather than faint smudges. The colour stays the layer's own unless one is
// given.
void castFlatShadow(Layer& layer, std::optional<QColor> color = {})
{
    layer.setShadowOpacity(1);
    layer.setShadowRadius(0);
    layer.setShadowOffset({0, 0});
    if (color)
        layer.setShadowColor(*color);
}

ParticleEmitterCellPtr particleCell(const QString& name, const QString& sprite, float birthRate)
{
    auto cell = std::make_shared<ParticleEmitterCell>();
    cell->name = name;
    if (!sprite.isEmpty())
        cell->contents = particleSprite(sprite);
    cell->birthRate = birthRate;
    return cell;
}

// Type 1: flakes drift down from the top edge.
class ParticleSnowEffect final : public ParticleEmitterEffect
{
public:
    void build(Layer& layer) override
    {
        m_snowflake = particleCell(QStringLiteral("snow"), QStringLiteral("snow.png"), 50);
        m_snowflake->emissionRange = kParticlePi / 2;
        m_snowflake->spinRange = kParticlePi / 4;
        castFlatShadow(layer, Qt::white);
        layer.setEmitterCells({m_snowflake});
    }

    void changeEmitterPosition() override
    {
        mitterLayer()->setEmitterPosition({width() * 0.5, height()});
        const float s = scaleFactor(400);
        m_snowflake->lifetime = 60 * s;
        m_snowflake->velocity = 10 * s;
        m_snowflake->velocityRange = 50 * s;
        m_snowflake->yAcceleration = -6 * s;
        m_snowflake->scaleRange = 0.15f * s;
        m_snowflake->scale = 0.02f * s;
    }

private:
    ParticleEmitterCellPtr m_snowflake;
};

// Types 2 and 3: streaks that fall fast from the top; fine rain slants.
class ParticleRainEffect final : public ParticleEmitterEffect
{
public:
    explicit ParticleRainEffect(bool fine)
        : m_fine(fine)
    {
    }

    void build(Layer& layer) override
    {
        m_rainCell = particleCell({}, m_fine ? QStringLiteral("rain2.png") : QStringLiteral("rain.png"), m_fine ? 40 : 90);
        layer.setEmitterCells({m_rainCell});
    }

    void changeEmitterPosition() override
    {
        const float s = scaleFactor(600);
        if (m_fine) {
            mitterLayer()->setEmitterSize({width() * 1.2, height()});
            mitterLayer()->setEmitterPosition({width() * 0.5, height()});
            m_rainCell->lifetime = 40 * s;
            m_rainCell->velocity = 15 * s;
            m_rainCell->velocityRange = 60 * s;
            m_rainCell->yAcceleration = -600 * s;
            m_rainCell->xAcceleration = 80 * s;
            m_rainCell->scale = 0.5f * s;
            m_rainCell->speed = 5 * s;
        } else {
            mitterLayer()->setEmitterPosition({width() * 0.5, height() + 20});
            m_rainCell->lifetime = 40 * s;
            m_rainCell->velocity = 20 * s;
            m_rainCell->velocityRange = 100 * s;
            m_rainCell->yAcceleration = -2000 * s;
            m_rainCell->scale = 0.08f * s;
            m_rainCell->speed = s;
        }
    }

private:
    bool m_fine;
    ParticleEmitterCellPtr m_rainCell;
};

// Type 4: shells rise from the bottom, each bursts once into sparks that
// fall; their colours add up where they cross.
class ParticleFireworksEffect final : public ParticleEmitterEffect
{
public:
    void build(Layer& layer) override
    {
        layer.setEmitterSize({width() * 0.1, 0});
        layer.setRenderMode(Layer::RenderMode::Additive);

        m_shootCell = particleCell(QStringLiteral("shootCell"), QStringLiteral("shoot_white.png"), 2);
        m_shootCell->emissionRange = kParticlePi / 4;
        m_shootCell->spinRange = kParticlePi;
        m_shootCell->color = {1, 0, 0, 0.75f};
        m_shootCell->redRange = m_shootCell->greenRange = m_shootCell->blueRange = 1;

        m_explodeCell = particleCell(QStringLiteral("explodeCell"), {}, 1);
        m_explodeCell->redSpeed = -1.5f;
        m_explodeCell->blueRange = 1.5f;
        m_explodeCell->greenRange = 1;

        m_sparkCell = particleCell(QStringLiteral("sparkCell"), QStringLiteral("circle_white.png"), 200);
        m_sparkCell->emissionRange = 2 * kParticlePi;
        m_sparkCell->spin = 2 * kParticlePi;
        m_sparkCell->redRange = m_sparkCell->greenRange = m_sparkCell->blueRange = 0.5f;
        m_sparkCell->alphaRange = 0.3f;

        m_explodeCell->emitterCells = {m_sparkCell};
        m_shootCell->emitterCells = {m_explodeCell};
        layer.setEmitterCells({m_shootCell});
    }

    void changeEmitterPosition() override
    {
        mitterLayer()->setEmitterPosition({width() * 0.5, 0});
        const float s = scaleFactor(700);
        m_shootCell->lifetime = 1.02f;
        m_shootCell->velocity = -400 * s;
        m_shootCell->velocityRange = 200 * s;
        m_shootCell->yAcceleration = 120 * s;
        m_shootCell->scale = 0.05f * s;
        m_explodeCell->lifetime = 0.5f;
        m_explodeCell->velocity = 0;
        m_explodeCell->scale = 2.5f;
        m_sparkCell->lifetime = 1.5f;
        m_sparkCell->velocity = 125 * s;
        m_sparkCell->yAcceleration = -75 * s;
        m_sparkCell->scale = 1.5f;
    }

private:
    ParticleEmitterCellPtr m_shootCell;
    ParticleEmitterCellPtr m_explodeCell;
    ParticleEmitterCellPtr m_sparkCell;
};

// Type 5: balls thrown up from above the top-right corner that fall and grow.
class ParticleColorBallEffect final : public ParticleEmitterEffect
{
public:
    void build(Layer& layer) override
    {
        layer.setEmitterShape(Layer::Shape::Point);
        layer.setEmitterMode(Layer::Mode::Points);
        m_emitterCell = particleCell(QStringLiteral("colorBallCell"), QStringLiteral("circle_white.png"), 20);
        m_emitterCell->emissionLongitude = kParticlePi;
        m_emitterCell->emissionRange = kParticlePi / 4;
        m_emitterCell->color = {0.5f, 0, 0.5f, 0.5f};
        m_emitterCell->redRange = m_emitterCell->greenRange = m_emitterCell->blueRange = 5;
        layer.setEmitterCells({m_emitterCell});
    }

    void changeEmitterPosition() override
    {
        mitterLayer()->setEmitterPosition({width() * 0.9, height() + 100});
        const float s = scaleFactor(400);
        m_emitterCell->lifetime = 20 * s;
        m_emitterCell->velocity = 40 * s;
        m_emitterCell->velocityRange = 100 * s;
        m_emitterCell->yAcceleration = -15 * s;
        m_emitterCell->scale = 0.1f * s;
        m_emitterCell->scaleRange = 0.05f * s;
        m_emitterCell->scaleSpeed = 0.02f * s;
    }

private:
    ParticleEmitterCellPtr m_emitterCell;
};

// Type 6: spinning strips of three colours flutter down from the top edge.
class ParticleRibbonEffect final : public ParticleEmitterEffect
{
public:
    void build(Layer& layer) override
    {
        std::vector<ParticleEmitterCellPtr> cells;
        for (const ParticleColor& color : {ParticleColor{1, 0, 139 / 255.0f, 1},
                                           ParticleColor{251 / 255.0f, 197 / 255.0f, 13 / 255.0f, 1},
                                           ParticleColor{50 / 255.0f, 170 / 255.0f, 207 / 255.0f, 1}}) {
            auto cell = particleCell(QStringLiteral("ribbon"), {}, 4);
            cell->color = color;
            cell->contents = QVVideoGeneral::createContextWithSize({13, 20});
            cell->contents.fill(QColor::fromRgbF(color.red, color.green, color.blue, color.alpha));
            cell->emissionRange = kParticlePi / 2;
            cell->spinRange = kParticlePi;
            cells.push_back(cell);
        }
        castFlatShadow(layer);
        // The placement walks the layer's cells.
        layer.setEmitterCells(std::move(cells));
    }

    void changeEmitterPosition() override
    {
        mitterLayer()->setEmitterPosition({width() * 0.5, height()});
        const float s = scaleFactor(400);
        for (const ParticleEmitterCellPtr& cell : mitterLayer()->emitterCells()) {
            cell->lifetime = 50 * s;
            cell->velocity = 30 * s;
            cell->velocityRange = 30 * s;
            cell->yAcceleration = -9.8f * s;
            cell->scale = 0.2f * s;
            cell->scaleRange = 0.5f * s;
        }
    }
};

// Type 7: bubbles rise from below the bottom edge, drifting apart.
class ParticleBubbleEffect final : public ParticleEmitterEffect
{
public:
    void build(Layer& layer) override
    {
        m_leftCell = bubbleCell(-1);
        m_rightCell = bubbleCell(1);
        layer.setEmitterCells({m_leftCell, m_rightCell});
    }

    void changeEmitterPosition() override
    {
        mitterLayer()->setEmitterPosition({width() * 0.5, -100});
        const float k = scaleFactor(400);
        for (const ParticleEmitterCellPtr& cell : {m_leftCell, m_rightCell}) {
            cell->scale = 0.45f * k;
            cell->scaleRange = 0.6f * k;
            cell->lifetimeRange = 60 * k;
            cell->velocity = 2 * k;
            cell->velocityRange = 40 * k;
            cell->yAcceleration = 3 * k;
        }
        // The right cell keeps lifetime 0: only the range gives its bubbles a
        // life, so about half of them are never born.
        m_leftCell->lifetime = 20 * k;
    }

private:
    static ParticleEmitterCellPtr bubbleCell(float xAcceleration)
    {
        auto cell = particleCell({}, QStringLiteral("bubble.png"), 2);
        cell->xAcceleration = xAcceleration;
        cell->emissionRange = kParticlePi / 10;
        return cell;
    }

    ParticleEmitterCellPtr m_leftCell;
    ParticleEmitterCellPtr m_rightCell;
};

// Type 8: red sparks sweep up and green ones down from beyond the right edge.
class ParticleFlushEffect final : public ParticleEmitterEffect
{
public:
    // Builds whichever layer is missing, and places both every time.
    void start() override
    {
        if (!emitterLayer2()) {
            m_flushCell2 = flushCell(QStringLiteral("spark_green.png"), 1);
            auto layer = makeLayer();
            castFlatShadow(*layer, Qt::white);
            layer->setEmitterCells({m_flushCell2});
            setEmitterLayer2(layer);
        }
        ParticleEmitterEffect::start();
        changeEmitterPosition();
    }

    void build(Layer& layer) override
    {
        m_flushCell = flushCell(QStringLiteral("spark_red.png"), 0.8f);
        castFlatShadow(layer, Qt::white);
        layer.setEmitterCells({m_flushCell});
    }

    void changeEmitterPosition() override
    {
        mitterLayer()->setEmitterPosition({width() * 1.2, 0});
        emitterLayer2()->setEmitterPosition({width() * 1.2, height()});
        emitterLayer2()->setBounds(boundsSize());
        const float s = scaleFactor(500);
        m_flushCell->lifetime = 40 * s;
        m_flushCell->velocity = 200 * s;
        m_flushCell->yAcceleration = 900 * s;
        m_flushCell->xAcceleration = -500;
        m_flushCell->scale = 4.6f * s;
        m_flushCell2->lifetime = 25 * s;
        m_flushCell2->velocity = 400 * s;
        m_flushCell2->yAcceleration = -220 * s;
        m_flushCell2->xAcceleration = -500;
        m_flushCell2->scale = 4.6f * s;
    }

private:
    static ParticleEmitterCellPtr flushCell(const QString& sprite, float birthRate)
    {
        auto cell = particleCell({}, sprite, birthRate);
        cell->emissionRange = kParticlePi / 2;
        cell->spin = kParticlePi / 100;
        cell->redRange = cell->greenRange = cell->blueRange = 3;
        cell->redSpeed = cell->greenSpeed = cell->blueSpeed = 0.5f;
        return cell;
    }

    ParticleEmitterCellPtr m_flushCell;
    ParticleEmitterCellPtr m_flushCell2;
};

} // namespace

std::unique_ptr<ParticleEmitterEffect> ParticleEmitterEffect::particleEffectWithType(int type)
{
    switch (type) {
    case Snow:
        return std::make_unique<ParticleSnowEffect>();
    case Rain:
        return std::make_unique<ParticleRainEffect>(false);
    case SmallRain:
        return std::make_unique<ParticleRainEffect>(true);
    case Fireworks:
        return std::make_unique<ParticleFireworksEffect>();
    case ColorBall:
        return std::make_unique<ParticleColorBallEffect>();
    case Ribbon:
        return std::make_unique<ParticleRibbonEffect>();
    case Bubble:
        return std::make_unique<ParticleBubbleEffect>();
    case Flush:
        return std::make_unique<ParticleFlushEffect>();
    default:
        return nullptr;
    }
}

void ParticleEmitterEffect::start()
{
    if (m_mitterLayer)
        return;
    m_mitterLayer = makeLayer();
    build(*m_mitterLayer);
    changeEmitterPosition();
}

std::shared_ptr<ParticleEmitterLayer> ParticleEmitterEffect::makeLayer() const
{
    auto layer = std::make_shared<ParticleEmitterLayer>();
    layer->setClock(m_clock);
    layer->setSeed(m_seed);
    layer->setBounds(boundsSize());
    layer->setEmitterSize(boundsSize());
    layer->setEmitterShape(ParticleEmitterLayer::Shape::Line);
    layer->setEmitterMode(ParticleEmitterLayer::Mode::Surface);
    return layer;
}

std::vector<std::shared_ptr<ParticleEmitterLayer>> ParticleEmitterEffect::layers() const
{
    std::vector<std::shared_ptr<ParticleEmitterLayer>> result;
    for (const auto& layer : {m_mitterLayer, m_emitterLayer2}) {
        if (layer)
            result.push_back(layer);
    }
    return result;
}

void ParticleEmitterEffect::stop()
{
    m_mitterLayer.reset();
    m_emitterLayer2.reset();
}

void ParticleEmitterEffect::play()
{
    for (const auto& layer : layers()) {
        layer->setSpeed(1);
        layer->setTimeOffset(0);
        layer->setBeginTime(0);
    }
}

void ParticleEmitterEffect::pause()
{
    for (const auto& layer : layers()) {
        const double now = layer->localTime();
        layer->setSpeed(0);
        layer->setTimeOffset(now);
    }
}

void ParticleEmitterEffect::setFrame(const QRectF& frame)
{
    m_frame = frame;
    if (!m_mitterLayer)
        return;
    for (const auto& layer : layers()) {
        layer->setBounds(boundsSize());
        const QSizeF size = layer->emitterSize();
        if (std::abs(size.width() - frame.width()) > 2 || std::abs(size.height() - frame.height()) > 2) {
            changeEmitterPosition();
            layer->setEmitterSize(boundsSize());
            if (layer->speed() == 0) {
                play();
                pause();
            }
        }
    }
}

void ParticleEmitterEffect::draw(QPainter& painter)
{
    for (const auto& layer : layers())
        layer->draw(painter);
}

} // namespace engine
