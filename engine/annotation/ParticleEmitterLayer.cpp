#include "engine/annotation/ParticleEmitterLayer.h"

#include "engine/annotation/GaussianBlur.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// A longer gap between two advances is cut to this, so that a layer that
// was not drawn for a long time does not stall the next drawing.
constexpr double kParticleLongestAdvance = 1.0;
// Steps short enough that births and sub-cell emitters follow moving parents.
constexpr double kParticleLongestStep = 1.0 / 60.0;
// Tints are cached per sprite and colour, at 64 levels a component.
constexpr int kParticleTintLevels = 63;
constexpr std::size_t kParticleTintCacheSize = 1024;
// A shadow's blur radius reaches about two standard deviations of the blur.
constexpr double kParticleShadowDeviationPerRadius = 0.5;

float particleClamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

ParticleEmitterLayer::ParticleEmitterLayer()
    : m_clock(&ParticleEmitterLayer::currentMediaTime)
{
    setSeed(0);
}

double ParticleEmitterLayer::currentMediaTime()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

template<typename Change>
void ParticleEmitterLayer::retime(Change change)
{
    advance();
    change();
    if (m_simulating)
        m_simulatedTime = localTime();
}

void ParticleEmitterLayer::setClock(ParticleClock clock)
{
    retime([&] { m_clock = clock ? std::move(clock) : ParticleClock(&ParticleEmitterLayer::currentMediaTime); });
}

void ParticleEmitterLayer::setSpeed(float speed)
{
    retime([&] { m_speed = speed; });
}

void ParticleEmitterLayer::setTimeOffset(double offset)
{
    retime([&] { m_timeOffset = offset; });
}

void ParticleEmitterLayer::setBeginTime(double time)
{
    retime([&] { m_beginTime = time; });
}

double ParticleEmitterLayer::localTime() const
{
    return (m_clock() - m_beginTime) * m_speed + m_timeOffset;
}

void ParticleEmitterLayer::setSeed(std::uint32_t seed)
{
    m_seed = seed;
    m_random.seed(seed);
}

void ParticleEmitterLayer::setEmitterCells(std::vector<ParticleEmitterCellPtr> cells)
{
    m_emitterCells = std::move(cells);
    m_owed.assign(m_emitterCells.size(), 0.0);
}

void ParticleEmitterLayer::advance()
{
    const double now = localTime();
    if (!m_simulating) {
        m_simulating = true;
        m_simulatedTime = now;
        return;
    }
    const double elapsed = now - m_simulatedTime;
    m_simulatedTime = now;
    if (elapsed > 0)
        step(std::min(elapsed, kParticleLongestAdvance));
}

void ParticleEmitterLayer::step(double seconds)
{
    const int steps = std::max(1, int(std::ceil(seconds / kParticleLongestStep - 1e-9)));
    const double h = seconds / steps;
    for (int i = 0; i < steps; ++i) {
        std::vector<Particle> born;
        for (Particle& particle : m_particles) {
            const double t = h * particle.cellSpeed;
            particle.age += float(t);
            if (particle.age >= particle.lifetime)
                continue;
            particle.position += particle.velocity * t + particle.acceleration * (0.5 * t * t);
            particle.velocity += particle.acceleration * t;
            particle.scale += particle.scaleSpeed * float(t);
            particle.rotation += particle.spin * float(t);
            particle.color.red = particleClamp01(particle.color.red + particle.colorSpeed.red * float(t));
            particle.color.green = particleClamp01(particle.color.green + particle.colorSpeed.green * float(t));
            particle.color.blue = particleClamp01(particle.color.blue + particle.colorSpeed.blue * float(t));
            particle.color.alpha = particleClamp01(particle.color.alpha + particle.colorSpeed.alpha * float(t));
            const auto& subCells = particle.cell->emitterCells;
            // The cell is shared: sub-cells may have been added since the birth.
            particle.owed.resize(subCells.size(), 0.0);
            for (std::size_t c = 0; c < subCells.size(); ++c) {
                for (int n = due(*subCells[c], particle.owed[c], t); n > 0; --n)
                    bear(subCells[c], particle.position, particle.cellSpeed, born);
            }
        }
        std::erase_if(m_particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });

        for (std::size_t c = 0; c < m_emitterCells.size(); ++c) {
            for (int n = due(*m_emitterCells[c], m_owed[c], h); n > 0; --n)
                bear(m_emitterCells[c], emissionPoint(), 1.0f, born);
        }
        m_particles.insert(m_particles.end(), std::make_move_iterator(born.begin()),
                           std::make_move_iterator(born.end()));
    }
}

int ParticleEmitterLayer::due(const ParticleEmitterCell& cell, double& owed, double seconds) const
{
    owed += double(cell.birthRate) * m_birthRate * seconds * cell.speed;
    const double whole = std::floor(owed);
    owed -= whole;
    return int(whole);
}

void ParticleEmitterLayer::bear(const ParticleEmitterCellPtr& cell, QPointF origin, float parentSpeed,
                                std::vector<Particle>& born)
{
    // One draw per statement: the order of the draws is what a seed repeats.
    Particle particle;
    particle.cell = cell;
    particle.lifetime = spread(cell->lifetime, cell->lifetimeRange) * m_lifetime;
    const float velocity = spread(cell->velocity, cell->velocityRange);
    const float angle = spread(cell->emissionLongitude, cell->emissionRange);
    particle.scale = spread(cell->scale, cell->scaleRange);
    particle.spin = spread(cell->spin, cell->spinRange);
    particle.color.red = particleClamp01(spread(cell->color.red, cell->redRange));
    particle.color.green = particleClamp01(spread(cell->color.green, cell->greenRange));
    particle.color.blue = particleClamp01(spread(cell->color.blue, cell->blueRange));
    particle.color.alpha = particleClamp01(spread(cell->color.alpha, cell->alphaRange));
    if (particle.lifetime <= 0)
        return;
    const double inPlane = velocity * std::cos(double(cell->emissionLatitude));
    particle.position = origin;
    particle.velocity = QPointF(inPlane * std::sin(double(angle)), -inPlane * std::cos(double(angle)));
    particle.acceleration = QPointF(cell->xAcceleration, cell->yAcceleration);
    particle.scaleSpeed = cell->scaleSpeed;
    particle.colorSpeed = {cell->redSpeed, cell->greenSpeed, cell->blueSpeed, cell->alphaSpeed};
    particle.cellSpeed = parentSpeed * cell->speed;
    particle.owed.assign(cell->emitterCells.size(), 0.0);
    born.push_back(std::move(particle));
}

QPointF ParticleEmitterLayer::emissionPoint()
{
    const double w = m_emitterSize.width();
    const double h = m_emitterSize.height();
    const QPointF centre = m_emitterPosition;
    switch (m_emitterShape) {
    case Shape::Point:
        return centre;
    case Shape::Line: {
        const double u = random01();
        const double along = m_emitterMode == Mode::Points ? (u < 0.5 ? -0.5 : 0.5) : u - 0.5;
        return {centre.x() + along * w, centre.y()};
    }
    case Shape::Rectangle: {
        const double u = random01();
        const double v = random01();
        if (m_emitterMode == Mode::Surface)
            return {centre.x() + (u - 0.5) * w, centre.y() + (v - 0.5) * h};
        if (m_emitterMode == Mode::Points)
            return {centre.x() + (u < 0.5 ? -0.5 : 0.5) * w, centre.y() + (v < 0.5 ? -0.5 : 0.5) * h};
        // Outline: a point along the perimeter, each side by its length.
        double along = u * 2 * (w + h);
        if (along < w)
            return {centre.x() - w / 2 + along, centre.y() - h / 2};
        along -= w;
        if (along < h)
            return {centre.x() + w / 2, centre.y() - h / 2 + along};
        along -= h;
        if (along < w)
            return {centre.x() + w / 2 - along, centre.y() + h / 2};
        along -= w;
        return {centre.x() - w / 2, centre.y() + h / 2 - along};
    }
    case Shape::Circle: {
        // The ellipse that fills the emitter size.
        const double angle = random01() * 2 * std::numbers::pi;
        const double radius = m_emitterMode == Mode::Surface ? std::sqrt(random01())
                              : m_emitterMode == Mode::Outline ? 1.0
                                                               : 0.0;
        return {centre.x() + radius * w / 2 * std::cos(angle), centre.y() + radius * h / 2 * std::sin(angle)};
    }
    }
    return centre;
}

float ParticleEmitterLayer::spread(float value, float range)
{
    const double u = random01();
    return range == 0 ? value : float(value + (u * 2 - 1) * range);
}

double ParticleEmitterLayer::random01()
{
    // 32 bits of the generator, which the standard fixes for every library.
    return double(m_random()) / 4294967296.0;
}

QImage ParticleEmitterLayer::tinted(const QImage& sprite, const ParticleColor& color)
{
    const auto level = [](float component) { return std::uint32_t(std::lround(component * kParticleTintLevels)); };
    const std::uint32_t red = level(color.red);
    const std::uint32_t green = level(color.green);
    const std::uint32_t blue = level(color.blue);
    if (red == kParticleTintLevels && green == kParticleTintLevels && blue == kParticleTintLevels)
        return sprite;
    const auto key = std::make_pair(sprite.cacheKey(), (red << 16) | (green << 8) | blue);
    if (const auto found = m_tints.find(key); found != m_tints.end())
        return found->second;
    if (m_tints.size() >= kParticleTintCacheSize)
        m_tints.clear();

    QImage image = sprite.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qRgba(int(qRed(pixel) * red / kParticleTintLevels), int(qGreen(pixel) * green / kParticleTintLevels),
                            int(qBlue(pixel) * blue / kParticleTintLevels), qAlpha(pixel));
        }
    }
    m_tints.emplace(key, image);
    return image;
}

void ParticleEmitterLayer::draw(QPainter& painter)
{
    advance();
    if (m_shadowOpacity > 0)
        drawWithShadow(painter);
    else
        drawParticles(painter, QRectF(QPointF(0, 0), m_bounds));
}

void ParticleEmitterLayer::drawParticles(QPainter& painter, const QRectF& visible)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_renderMode == RenderMode::Additive)
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
    for (const Particle& particle : m_particles) {
        const QImage& sprite = particle.cell->contents;
        if (sprite.isNull() || particle.color.alpha <= 0 || particle.scale == 0)
            continue;
        const QPointF at(particle.position.x(), m_bounds.height() - particle.position.y());
        const double reach = std::hypot(sprite.width(), sprite.height()) / 2 * std::abs(particle.scale);
        if (!visible.intersects(QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach)))
            continue;
        painter.save();
        painter.setOpacity(particle.color.alpha);
        painter.translate(at);
        // Counter-clockwise in y-up coordinates is clockwise-negative here.
        painter.rotate(-particle.rotation * 180.0 / std::numbers::pi);
        painter.scale(particle.scale, particle.scale);
        painter.drawImage(QPointF(-sprite.width() / 2.0, -sprite.height() / 2.0), tinted(sprite, particle.color));
        painter.restore();
    }
    painter.restore();
}

void ParticleEmitterLayer::drawWithShadow(QPainter& painter)
{
    // The shadow follows the picture the particles make together, so they
    // are drawn into a picture of their own first, with room for the blur, at
    // the resolution the painter shows it in.
    const QTransform device = painter.deviceTransform();
    const double resolution =
        std::max(std::hypot(device.m11(), device.m12()), std::hypot(device.m21(), device.m22()));
    if (!(resolution > 0))
        return;
    const double deviation = std::max(m_shadowRadius * kParticleShadowDeviationPerRadius, 0.0);
    const double margin = std::ceil(3 * deviation);
    const QSizeF room = m_bounds + QSizeF(2 * margin, 2 * margin);
    QImage picture(int(std::ceil(room.width() * resolution)), int(std::ceil(room.height() * resolution)),
                   QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    const QRectF area(QPointF(-margin, -margin), QSizeF(picture.size()) / resolution);
    picture.fill(Qt::transparent);
    {
        QPainter particles(&picture);
        particles.scale(resolution, resolution);
        particles.translate(-area.topLeft());
        drawParticles(particles, area);
    }

    QImage shadow = picture;
    {
        QPainter silhouette(&shadow);
        silhouette.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor color = m_shadowColor;
        color.setAlphaF(color.alphaF() * std::clamp(m_shadowOpacity, 0.0f, 1.0f));
        silhouette.fillRect(shadow.rect(), color);
    }
    const QPointF offset(m_shadowOffset.width(), -m_shadowOffset.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area.translated(offset), gaussianBlur(shadow, deviation * resolution));
    painter.drawImage(area, picture);
    painter.restore();
}

QImage ParticleEmitterLayer::image()
{
    QImage result(m_bounds.toSize(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    draw(painter);
    return result;
}

} // namespace engine
