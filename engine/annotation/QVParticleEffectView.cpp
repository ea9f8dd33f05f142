#include "engine/annotation/QVParticleEffectView.h"

#include "engine/model/QVVideoGeneral.h"

#include <QPainter>

#include <algorithm>
#include <numbers>

namespace engine {

namespace {

QImage radiationParticleImage()
{
    QImage image = QVVideoGeneral::createContextWithSize(QSizeF(90, 6));
    QPainter painter(&image);
    const QColor thirds[] = {QColor::fromRgbF(1, 0, 0, 0.6f), QColor::fromRgbF(0, 1, 0, 0.6f),
                             QColor::fromRgbF(0, 0, 1, 0.6f)};
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRectF(30 * i, 0, 30, 6), thirds[i]);
    return image;
}

// Sparks born on the outline of a circle whose shorter side is 70 points.
class ParticleRadiationEffect final : public ParticleEmitterEffect
{
public:
    void build(ParticleEmitterLayer& layer) override
    {
        layer.setEmitterPosition({width() * 0.5, height() * 0.5});
        const float f = std::max(float(70 / width()), float(70 / height()));
        layer.setEmitterSize({width() * f, height() * f});
        layer.setEmitterMode(ParticleEmitterLayer::Mode::Outline);
        layer.setEmitterShape(ParticleEmitterLayer::Shape::Circle);

        auto cell = std::make_shared<ParticleEmitterCell>();
        cell->name = QStringLiteral("explosionCell");
        cell->contents = radiationParticleImage();
        cell->scale = 0.05f;
        cell->scaleRange = 0.4f;
        cell->scaleSpeed = 0.1f;
        cell->lifetime = 4;
        cell->lifetimeRange = 8;
        cell->velocity = 40;
        cell->velocityRange = 10;
        cell->birthRate = 60;
        cell->spin = std::numbers::pi_v<float> / 4;
        cell->spinRange = std::numbers::pi_v<float> / 4;
        layer.setEmitterCells({cell});
    }

    // The ring stays where the first start placed it.
    void changeEmitterPosition() override {}
};

} // namespace

std::unique_ptr<QVParticleEffectView> QVParticleEffectView::particleEffectViewWithType(int type)
{
    std::unique_ptr<QVParticleEffectView> view;
    if (type == ParticleEmitterEffect::Bubble)
        view = std::make_unique<QVBubbleEffectView>();
    else if (auto effect = ParticleEmitterEffect::particleEffectWithType(type))
        view.reset(new QVParticleEffectView(std::move(effect)));
    if (view)
        view->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
    return view;
}

QVParticleEffectView::QVParticleEffectView(std::unique_ptr<ParticleEmitterEffect> effect)
    : m_effect(std::move(effect))
{
}

void QVParticleEffectView::start()
{
    const bool built = bool(m_effect->mitterLayer());
    m_effect->start();
    if (!built)
        setNeedsDisplay();
}

void QVParticleEffectView::stop()
{
    m_effect->stop();
    setNeedsDisplay();
}

void QVParticleEffectView::play()
{
    const auto& layer = m_effect->mitterLayer();
    if (layer && layer->speed() == 0) {
        m_effect->play();
        setNeedsDisplay();
    }
}

void QVParticleEffectView::pause()
{
    m_effect->pause();
}

void QVParticleEffectView::changeEmitterPosition()
{
    if (m_effect->mitterLayer())
        m_effect->changeEmitterPosition();
}

void QVParticleEffectView::setFrame(const QRectF& frame)
{
    LayerView::setFrame(frame);
    m_effect->setFrame(QRectF(QPointF(0, 0), frame.size()));
}

void QVParticleEffectView::setRotateAngle(float degrees)
{
    m_rotateAngle = degrees;
    setFrameCenterRotation(degrees);
}

void QVParticleEffectView::removeFromSuperview()
{
    stop();
    LayerView::removeFromSuperview();
}

void QVParticleEffectView::drawRect(QPainter& painter, const QRectF&)
{
    // The effect draws from the top-left corner downwards.
    painter.save();
    painter.translate(bounds().left(), bounds().bottom());
    painter.scale(1, -1);
    m_effect->draw(painter);
    painter.restore();
    const auto& layer = m_effect->mitterLayer();
    if (layer && layer->speed() != 0)
        setNeedsDisplay();
}

QVBubbleEffectView::QVBubbleEffectView()
    : QVParticleEffectView(ParticleEmitterEffect::particleEffectWithType(ParticleEmitterEffect::Bubble))
{
}

ParticleEmitterCellPtr QVBubbleEffectView::cell(size_t index) const
{
    const auto& layer = mitterLayer();
    if (!layer || layer->emitterCells().size() <= index)
        return nullptr;
    return layer->emitterCells()[index];
}

QVRadiationEffectView::QVRadiationEffectView()
    : QVParticleEffectView(std::make_unique<ParticleRadiationEffect>())
{
}

QImage QVRadiationEffectView::image() const
{
    return radiationParticleImage();
}

} // namespace engine
