#include "engine/metal/QVMetalImageOutput.h"
#include "engine/model/QVSource.h"
#include "engine/render/QVFilterManager.h"

#include "tests/engine/metal/MetalTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using engine::QVFilterManager;

namespace {

const QSizeF kParticleOverlayContainer(100, 60);
const QColor kParticleOverlayClip(60, 60, 60);

// A 5 s clip from 2 s of the project that fills the container.
engine::QVSourcePtr particleOverlayClip()
{
    auto clip = engine::QVSource::create();
    clip->setStartTime(2);
    clip->setDuration(5);
    clip->setBaseFrame({0, 0, kParticleOverlayContainer.width(), kParticleOverlayContainer.height()});
    return clip;
}

QImage particleOverlayPicture(const QColor& colour)
{
    QImage picture(40, 24, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// Particles on the left half over black.
QImage particleOverlaySparks()
{
    QImage picture(32, 18, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QPainter(&picture).fillRect(0, 0, 16, 18, Qt::white);
    return picture;
}

QImage particleOverlayRender(QVFilterManager& manager, const engine::QVSourcePtr& clip)
{
    manager.filterWithSource(clip, particleOverlayPicture(kParticleOverlayClip), kParticleOverlayContainer, {1, 1},
                             3.0f, false, {}, {});
    const engine::QVMetalImageOutputPtr last = manager.lastFilter();
    return last ? last->image().convertToFormat(QImage::Format_RGBA8888) : QImage();
}

void expectParticleOverlayNear(const QColor& actual, const QColor& expected)
{
    EXPECT_NEAR(actual.red(), expected.red(), 3);
    EXPECT_NEAR(actual.green(), expected.green(), 3);
    EXPECT_NEAR(actual.blue(), expected.blue(), 3);
}

} // namespace

TEST(ExportParticleOverlay, ClipChainScreensTheClipWithItsParticlePictureAtTheClipTime)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto clip = particleOverlayClip();
    std::vector<double> askedTimes;
    QVFilterManager manager;
    manager.setParticleFrameProvider([&](const engine::QVSourcePtr& source, double clipTime) {
        EXPECT_EQ(source, clip);
        askedTimes.push_back(clipTime);
        return QVFilterManager::Content(particleOverlaySparks());
    });
    const QImage overlaid = particleOverlayRender(manager, clip);
    ASSERT_FALSE(overlaid.isNull());
    ASSERT_EQ(askedTimes.size(), 1u);
    EXPECT_DOUBLE_EQ(askedTimes[0], 1.0);
    // Where the particles are white the clip turns white; over black it
    // stays as it was.
    expectParticleOverlayNear(overlaid.pixelColor(20, 30), Qt::white);
    expectParticleOverlayNear(overlaid.pixelColor(80, 30), kParticleOverlayClip);
}

TEST(ExportParticleOverlay, WithoutAParticlePictureTheClipIsDrawnPlain)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto clip = particleOverlayClip();
    QVFilterManager withoutProvider;
    QVFilterManager emptyProvider;
    emptyProvider.setParticleFrameProvider(
        [](const engine::QVSourcePtr&, double) { return QVFilterManager::Content(); });
    QVFilterManager onceThenNothing;
    bool given = false;
    onceThenNothing.setParticleFrameProvider([&](const engine::QVSourcePtr&, double) {
        if (std::exchange(given, true))
            return QVFilterManager::Content();
        return QVFilterManager::Content(particleOverlaySparks());
    });
    particleOverlayRender(onceThenNothing, clip);

    for (QVFilterManager* manager : {&withoutProvider, &emptyProvider, &onceThenNothing}) {
        const QImage plain = particleOverlayRender(*manager, clip);
        ASSERT_FALSE(plain.isNull());
        expectParticleOverlayNear(plain.pixelColor(20, 30), kParticleOverlayClip);
        expectParticleOverlayNear(plain.pixelColor(80, 30), kParticleOverlayClip);
    }
}
