#include "engine/annotation/QVParticleEffectView.h"

#include "platform/ui/LayerViewHost.h"
#include "tests/support/QtApp.h"

#include <QImage>

#include <gtest/gtest.h>

using engine::QVBubbleEffectView;
using engine::QVParticleEffectView;

namespace {

// A started view of the effect code on a hand-driven clock.
struct ParticleViewFixture
{
    double now = 0;
    std::unique_ptr<QVParticleEffectView> view;

    explicit ParticleViewFixture(int type, QSizeF size = {320, 180})
        : view(QVParticleEffectView::particleEffectViewWithType(type))
    {
        view->effect().setClock([this] { return now; });
        view->effect().setSeed(3);
        view->setFrame(QRectF(QPointF(0, 0), size));
        view->start();
    }

    // Draws the view every 25th of a second up to `until`, as a shown view
    // is drawn.
    QImage drawnAt(double until)
    {
        QImage image = view->screenshotImage();
        while (now < until - 1e-9) {
            now = std::min(until, now + 0.04);
            image = view->screenshotImage();
        }
        return image;
    }
};

int particleViewInkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    return inked;
}

} // namespace

TEST(QVParticleEffectView, FactoryMakesAResizingViewForEachEffectCode)
{
    for (int type : {0, 9, -1})
        EXPECT_FALSE(QVParticleEffectView::particleEffectViewWithType(type)) << type;
    for (int type = 1; type <= 8; ++type) {
        const auto view = QVParticleEffectView::particleEffectViewWithType(type);
        ASSERT_TRUE(view) << type;
        EXPECT_EQ(view->autoresizingMask(), 18u) << type;
        EXPECT_EQ(dynamic_cast<QVBubbleEffectView*>(view.get()) != nullptr, type == 7) << type;
        EXPECT_FALSE(view->mitterLayer()) << "not started before start(): " << type;
        EXPECT_FALSE(view->isReverseDirection());
    }
}

TEST(QVParticleEffectView, ScreenshotShowsParticlesThatMove)
{
    for (int type = 1; type <= 8; ++type) {
        ParticleViewFixture fixture(type);
        // Bubbles take the longest to come into sight from below.
        const QImage early = fixture.drawnAt(10);
        const QImage later = fixture.drawnAt(10.5);
        EXPECT_EQ(early.size(), QSize(320, 180)) << type;
        EXPECT_GT(particleViewInkedPixels(later), 0) << type;
        EXPECT_NE(early, later) << type;
    }
}

TEST(QVParticleEffectView, PauseHoldsThePictureThroughTimeAndResizes)
{
    ParticleViewFixture fixture(1);
    fixture.drawnAt(3);
    fixture.view->pause();
    const QImage paused = fixture.drawnAt(3);
    EXPECT_EQ(fixture.drawnAt(4), paused);

    fixture.view->setFrame(QRectF(0, 0, 400, 300));
    EXPECT_EQ(fixture.view->mitterLayer()->speed(), 0);
    const auto positions = [&] {
        std::vector<QPointF> all;
        for (const auto& particle : fixture.view->mitterLayer()->particles())
            all.push_back(particle.position);
        return all;
    };
    const auto frozen = positions();
    fixture.drawnAt(5);
    EXPECT_EQ(positions(), frozen);

    fixture.view->play();
    fixture.drawnAt(5.5);
    EXPECT_NE(positions(), frozen);
}

TEST(QVParticleEffectView, StartTwiceKeepsTheEmitterAndRemovalStopsIt)
{
    ParticleViewFixture fixture(1);
    const auto layer = fixture.view->mitterLayer();
    fixture.view->start();
    EXPECT_EQ(fixture.view->mitterLayer(), layer);

    platform::LayerView clip(QRectF(0, 0, 640, 360));
    clip.addSubview(fixture.view.get());
    // The render pipeline removes the view through the clip's reference.
    engine::QVSource::ParticleView& held = *fixture.view;
    held.removeFromSuperview();
    EXPECT_FALSE(fixture.view->superview());
    EXPECT_FALSE(fixture.view->mitterLayer());

    fixture.view->start();
    ASSERT_TRUE(fixture.view->mitterLayer());
    EXPECT_NE(fixture.view->mitterLayer(), layer);
}

TEST(QVParticleEffectView, RotateAngleTurnsTheViewAboutItsCentre)
{
    ParticleViewFixture fixture(2, {200, 100});
    fixture.view->setRotateAngle(90);
    EXPECT_EQ(fixture.view->rotateAngle(), 90);
    EXPECT_EQ(fixture.view->frameRotation(), 90);
    platform::LayerView superview(QRectF(0, 0, 400, 400));
    superview.addSubview(fixture.view.get());
    const QPointF centre = fixture.view->convertPoint(QPointF(100, 50), &superview);
    EXPECT_NEAR(centre.x(), 100, 1e-6);
    EXPECT_NEAR(centre.y(), 50, 1e-6);
    // Turning back is cheap and keeps the particles.
    const auto layer = fixture.view->mitterLayer();
    fixture.view->setRotateAngle(0);
    EXPECT_EQ(fixture.view->mitterLayer(), layer);
}

TEST(QVParticleEffectView, BubbleCellsDriftApartAndGrowWithTheHeight)
{
    QVBubbleEffectView view;
    EXPECT_FALSE(view.leftCell());
    view.setFrame(QRectF(0, 0, 600, 400));
    view.start();
    ASSERT_TRUE(view.leftCell() && view.rightCell());
    EXPECT_EQ(view.leftCell()->xAcceleration, -1);
    EXPECT_EQ(view.rightCell()->xAcceleration, 1);
    EXPECT_FLOAT_EQ(view.leftCell()->scale, 0.45f);
    EXPECT_FLOAT_EQ(view.leftCell()->lifetime, 20);
    EXPECT_FLOAT_EQ(view.rightCell()->yAcceleration, 3);
    EXPECT_EQ(view.mitterLayer()->emitterPosition(), QPointF(300, -100));

    view.setFrame(QRectF(0, 0, 1200, 800));
    EXPECT_FLOAT_EQ(view.leftCell()->scale, 0.9f);
    EXPECT_FLOAT_EQ(view.leftCell()->lifetime, 40);
    EXPECT_FLOAT_EQ(view.rightCell()->yAcceleration, 6);
    EXPECT_EQ(view.mitterLayer()->emitterPosition(), QPointF(600, -100));
}

TEST(QVParticleEffectView, RadiationRingsTheCentreWithColouredSparks)
{
    engine::QVRadiationEffectView view;
    double now = 0;
    view.effect().setClock([&now] { return now; });
    view.setFrame(QRectF(0, 0, 1920, 1080));
    view.start();
    const auto& layer = *view.mitterLayer();
    EXPECT_EQ(layer.emitterPosition(), QPointF(960, 540));
    EXPECT_NEAR(layer.emitterSize().width(), 124.44, 0.01);
    EXPECT_NEAR(layer.emitterSize().height(), 70, 1e-4);
    EXPECT_EQ(layer.emitterShape(), engine::ParticleEmitterLayer::Shape::Circle);
    EXPECT_EQ(layer.emitterMode(), engine::ParticleEmitterLayer::Mode::Outline);
    ASSERT_EQ(layer.emitterCells().size(), 1u);
    EXPECT_EQ(layer.emitterCells()[0]->name, QStringLiteral("explosionCell"));
    view.screenshotImage();
    now = 1;
    EXPECT_GT(particleViewInkedPixels(view.screenshotImage()), 0);

    const QImage image = view.image();
    ASSERT_EQ(image.size(), QSize(90, 6));
    struct Third
    {
        int x;
        QColor colour;
    };
    for (const Third& third : {Third{5, Qt::red}, Third{45, Qt::green}, Third{85, Qt::blue}}) {
        const QColor pixel = image.pixelColor(third.x, 3);
        EXPECT_NEAR(pixel.alphaF(), 0.6, 0.01) << third.x;
        EXPECT_NEAR(pixel.redF(), third.colour.redF(), 0.01) << third.x;
        EXPECT_NEAR(pixel.greenF(), third.colour.greenF(), 0.01) << third.x;
        EXPECT_NEAR(pixel.blueF(), third.colour.blueF(), 0.01) << third.x;
    }
}

namespace {

// A snow view that counts its drawings.
class ParticleCountingView final : public QVParticleEffectView
{
public:
    ParticleCountingView()
        : QVParticleEffectView(engine::ParticleEmitterEffect::particleEffectWithType(1))
    {
    }
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override
    {
        QVParticleEffectView::drawRect(painter, dirtyRect);
        ++draws;
    }
    int draws = 0;
};

} // namespace

TEST(QVParticleEffectView, AShownRunningViewKeepsRedrawingAndAPausedOneRests)
{
    platform::LayerViewHost host;
    host.resize(320, 180);
    ParticleCountingView view;
    view.setFrame(QRectF(0, 0, 320, 180));
    host.rootView()->addSubview(&view);
    view.start();
    host.show();
    EXPECT_TRUE(vdtest::waitUntil([&] { return view.draws >= 10; }));

    view.pause();
    vdtest::waitUntil([] { return false; }, 100);
    const int resting = view.draws;
    vdtest::waitUntil([] { return false; }, 300);
    EXPECT_EQ(view.draws, resting);

    view.play();
    EXPECT_TRUE(vdtest::waitUntil([&] { return view.draws >= resting + 10; }));
}
