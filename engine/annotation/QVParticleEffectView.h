#pragma once

#include "engine/annotation/ParticleEmitterEffect.h"
#include "engine/model/QVSource.h"
#include "platform/ui/LayerView.h"

#include <QImage>

#include <memory>

namespace engine {

// A clip's particle effect (snow, rain, fireworks...) laid over its picture:
// a view that holds one emitter effect, forwards start, stop, play, pause and
// its size to it and draws its particles. While the effect runs, every
// drawing asks for the next one, so the particles move as long as the view
// is shown. All particle sizes and speeds follow the view's height, so the
// effect looks the same at any size.
//
// The render pipeline calls start, play, pause, setFrame and setRotateAngle
// on every frame it composes: with nothing changed they are cheap and never
// restart the particles. Main thread only, or one thread of its own for a
// view that is never shown (the movie export).
class QVParticleEffectView : public platform::LayerView, public QVSource::ParticleView
{
    Q_OBJECT

public:
    // A new, not yet started view of the effect code (1 to 8) whose width
    // and height follow its superview; null for any other code.
    static std::unique_ptr<QVParticleEffectView> particleEffectViewWithType(int type);

    // Builds the effect if it is not built yet.
    void start();
    // Removes the emitters; a later start() makes fresh ones.
    void stop();
    // Lets the particles move again after pause().
    void play();
    // Freezes the particles where they are.
    void pause();
    // Places the emitters again; called when the size changes by more than
    // 2 points.
    void changeEmitterPosition();
    void setFrame(const QRectF& frame) override;

    float rotateAngle() const { return m_rotateAngle; }
    // Turns the view about its centre by this many degrees.
    void setRotateAngle(float degrees);

    // Stops the effect, then leaves the superview.
    void removeFromSuperview() override;

    // Set by whoever renders the view into a file; nothing here depends on it.
    bool isExport() const { return m_isExport; }
    void setIsExport(bool isExport) { m_isExport = isExport; }

    bool isReverseDirection() const { return m_effect->isReverseDirection(); }
    const std::shared_ptr<ParticleEmitterLayer>& mitterLayer() const { return m_effect->mitterLayer(); }
    // The emitter engine, for its clock and seed (set them before start()).
    ParticleEmitterEffect& effect() { return *m_effect; }

    // The view's current contents at its bounds size.
    QImage screenshotImage() { return snapshot(); }

    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;

protected:
    explicit QVParticleEffectView(std::unique_ptr<ParticleEmitterEffect> effect);

private:
    std::unique_ptr<ParticleEmitterEffect> m_effect;
    float m_rotateAngle = 0;
    bool m_isExport = false;
};

// Rising bubbles (effect code 7): two cells drifting apart, one leftwards,
// one rightwards.
class QVBubbleEffectView final : public QVParticleEffectView
{
    Q_OBJECT

public:
    QVBubbleEffectView();

    // The cells, null until start().
    ParticleEmitterCellPtr leftCell() const { return cell(0); }
    ParticleEmitterCellPtr rightCell() const { return cell(1); }

private:
    ParticleEmitterCellPtr cell(size_t index) const;
};

// A ring of red, green and blue sparks bursting outwards from a small circle
// at the view's centre. No effect code makes it; the ring stays centred where
// its first start() placed it.
class QVRadiationEffectView final : public QVParticleEffectView
{
    Q_OBJECT

public:
    QVRadiationEffectView();

    // The particle: a 90 x 6 strip of red, green and blue thirds at 60 %
    // opacity.
    QImage image() const;
};

} // namespace engine
