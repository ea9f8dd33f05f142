#include "engine/annotation/QVParticleEffectView.h"

#include <QPainter>

namespace engine {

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

} // namespace engine
