#include "engine/annotation/LyricView.h"
#include "engine/annotation/QVMappingView.h"
#include "engine/annotation/QVParticleEffectView.h"
#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/ZTSubtitleItem.h"
#include "engine/views/QVVideoPlayerItemView.h"
#include "platform/gl/GLThread.h"

#include "ClipViewFixture.h"
#include "support/ForcedOpenGLPath.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// The test movie with one SRT track ("eng") that shows "Hello" from 0.2 s to
// 0.9 s, in Matroska.
QString makeClipOverlaysSubtitledMovie()
{
    QTemporaryDir& folder = *clipviewtest::ClipViewMovie::folder;
    const QString srtPath = folder.filePath(QStringLiteral("lines.srt"));
    QFile srt(srtPath);
    if (!srt.open(QIODevice::WriteOnly))
        return {};
    srt.write("1\n00:00:00,200 --> 00:00:00,900\nHello\n\n");
    srt.close();
    const QString path = folder.filePath(QStringLiteral("subtitled.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-y", "-loglevel", "error", "-i", clipviewtest::ClipViewMovie::moviePath, "-i", srtPath,
                  "-map", "0", "-map", "1", "-c", "copy", "-c:s", "srt", "-metadata:s:s:0", "language=eng",
                  path});
    ffmpeg.waitForFinished(60000);
    return ffmpeg.exitCode() == 0 ? path : QString();
}

struct ClipViewOverlaysTest : ::testing::Test
{
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(clipviewtest::ClipViewMovie::setUp());
        subtitledPath = makeClipOverlaysSubtitledMovie();
        ASSERT_FALSE(subtitledPath.isEmpty());
    }
    static void TearDownTestSuite() { clipviewtest::ClipViewMovie::tearDown(); }

    void SetUp() override { project = clipviewtest::makeClipViewProject(); }
    void TearDown() override
    {
        vdtest::waitForMainQueue();
        QVProjectManager::defaultManager().setCurrentProject(nullptr);
    }

    std::shared_ptr<QVVideoSource> makeSubtitledClip()
    {
        auto clip = QVVideoSource::sourceWithFilePath(subtitledPath);
        clip->setProject(project);
        clip->setSubtitleTrack(QStringLiteral("eng"));
        return clip;
    }
    static QVParticleEffectView* attachParticles(const QVSourcePtr& clip)
    {
        std::shared_ptr<QVParticleEffectView> particles = QVParticleEffectView::particleEffectViewWithType(1);
        clip->setParticleView(particles);
        return particles.get();
    }

    static inline QString subtitledPath;
    QVProjectPtr project;
};

} // namespace

TEST_F(ClipViewOverlaysTest, EmbeddedSubtitleShowsInAStripAtTheBottom)
{
    QVVideoPlayerItemView view(QRectF(0, 0, 320, 180));
    auto clip = makeSubtitledClip();
    view.setSource(clip);
    EXPECT_EQ(view.builtInLyricView(), nullptr);

    // The lines are decoded in the background: seek until one shows.
    ASSERT_TRUE(vdtest::waitUntil(
        [&] {
            view.seekToTime(0.5, true);
            return vdtest::waitUntil([&] { return view.builtInLyricView() != nullptr; }, 300);
        },
        10000));
    LyricView* strip = view.builtInLyricView();
    ASSERT_TRUE(vdtest::waitUntil([&] { return strip->subtitleItem() != nullptr; }));
    EXPECT_EQ(strip->superview(), &view);
    EXPECT_EQ(strip->frame(), QRectF(0, 0, 320, 75));
    EXPECT_FLOAT_EQ(strip->scale(), 0.5f);

    view.setFrame(QRectF(0, 0, 400, 200));
    EXPECT_EQ(strip->frame().width(), 400);
    EXPECT_EQ(view.renderSize(), QSizeF(400, 200));
    view.setScale(2);
    EXPECT_FLOAT_EQ(strip->scale(), 2.0f);

    // Past the line the strip shows nothing.
    view.seekToTime(0.95, true);
    EXPECT_TRUE(vdtest::waitUntil([&] { return strip->subtitleItem() == nullptr; }));

    view.clear();
    ASSERT_TRUE(vdtest::waitForMainQueue());
    EXPECT_EQ(view.builtInLyricView(), nullptr);
}

TEST_F(ClipViewOverlaysTest, ProjectSubtitleKeepsTheEmbeddedOnesAway)
{
    project->setSubtitle(std::make_shared<QVProjectSubtitle>());
    QVVideoPlayerItemView view(QRectF(0, 0, 320, 180));
    view.setSource(makeSubtitledClip());
    for (int i = 0; i < 5; ++i) {
        view.seekToTime(0.5, true);
        ASSERT_TRUE(vdtest::waitUntil([&] { return view.cacheFrame() != nullptr; }));
        vdtest::spin(50);
    }
    EXPECT_EQ(view.builtInLyricView(), nullptr);
    view.clear();
}

TEST_F(ClipViewOverlaysTest, ParticlesOfABackgroundOnlyClipGoOverTheOverlay)
{
    QVVideoPlayerItemView view(QRectF(0, 0, 320, 180));
    auto clip = clipviewtest::makePictureClip(project);
    project->viewStateForViews().currentTime = 0.5f;
    view.setSource(clip);
    QVParticleEffectView* particles = attachParticles(clip);
    view.setIsOnlyShowBackground(true);
    view.setCurrentTime(0.5);
    ASSERT_TRUE(vdtest::waitUntil([&] { return particles->superview() != nullptr; }));
    EXPECT_EQ(particles->superview(), view.mappingView());
    const double inset = QVVideoCustomConfig::sourceItemViewConfig().width();
    EXPECT_EQ(particles->frame(), view.mappingView()->bounds().adjusted(inset, inset, -inset, -inset));

    // A new clip takes the old one's particles away.
    view.setSource(clipviewtest::makePictureClip(project));
    EXPECT_EQ(clip->particleView(), nullptr);
}

TEST_F(ClipViewOverlaysTest, OpenGLPathPlacesParticlesOnTheClipsRectangle)
{
    REQUIRE_OPENGL();
    vdtest::ForcedOpenGLPath openGL;
    QVVideoPlayerItemView view(QRectF(0, 0, 320, 180));
    auto clip = clipviewtest::makePictureClip(project);
    // The clip fills the right half, turned by 90 degrees.
    clip->setBaseFrame(QRectF(320, 0, 320, 360));
    clip->parameter()->setRotate(90);
    project->viewStateForViews().currentTime = 0.5f;
    view.setSource(clip);
    QVParticleEffectView* particles = attachParticles(clip);
    view.setCurrentTime(0.5);
    ASSERT_TRUE(vdtest::waitUntil([&] { return particles->superview() != nullptr; }));
    EXPECT_EQ(particles->superview(), &view);
    EXPECT_FLOAT_EQ(particles->rotateAngle(), 90);
    // The right half of the canvas, turned about its centre.
    EXPECT_EQ(particles->bounds().size(), QSizeF(160, 180));
    const QPointF centre = particles->convertPoint(particles->bounds().center(), &view);
    EXPECT_NEAR(centre.x(), 240, 0.5);
    EXPECT_NEAR(centre.y(), 90, 0.5);
}
