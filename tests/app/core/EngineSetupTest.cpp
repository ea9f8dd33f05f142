#include "app/core/EngineSetup.h"

#include "engine/decode/QVPlayerItem.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/RenderPathSwitch.h"
#include "engine/model/QVVideoSource.h"
#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"

#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <optional>

#include <gtest/gtest.h>

namespace app {

namespace {

// The launch's engine set-up for one test; the other tests run without it.
class EngineSetup : public ::testing::Test
{
protected:
    void SetUp() override { setUpEngine(); }
    void TearDown() override
    {
        engine::SourcePlayerItem::setFactory({});
        engine::SourcePlayerItem::setBaseInfoProvider({});
        engine::QVVideoGeneral::setStillImageFilterFactory(engine::QVVideoGeneral::PreviewViewKind::Metal,
                                                           {});
        engine::QVVideoGeneral::setStillImageFilterFactory(engine::QVVideoGeneral::PreviewViewKind::OpenGL,
                                                           {});
        engine::QVProject::setFilterSourceFactory({});
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(EngineSetup, ModelSourcesPlayThroughPlayerItemsOfTheirFiles)
{
    // The platform engine takes the MP4, the decoder engine the others.
    for (const QString name : {"clip.mp4", "clip.mkv", "clip.avi"}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = m_dir.filePath(name);
        ASSERT_TRUE(vdtest::makeMedia(path, {.seconds = 2.0, .audioFrequency = 440}));

        const auto video = engine::QVVideoSource::sourceWithFilePath(path, true);
        const auto item = std::dynamic_pointer_cast<engine::QVPlayerItem>(video->playerItem());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->source(), video);
        EXPECT_NEAR(item->originalDuration(), 2.0, 0.1);
        EXPECT_EQ(video->originalDuration(), item->originalDuration());
        EXPECT_EQ(video->originalSize(), QSizeF(320, 240));

        const auto project = engine::QVProject::create();
        video->setProject(project);
        EXPECT_TRUE(project->appendSource(video));
        project->setVolume(0.5f);
        EXPECT_FLOAT_EQ(item->volume(), 0.5f);

        const auto probed = engine::QVVideoSource::sourceWithFilePath(path, false);
        EXPECT_FALSE(probed->hasPlayerItem());
        EXPECT_NEAR(probed->originalDuration(), item->originalDuration(), 0.05);
        EXPECT_EQ(probed->originalSize(), QSizeF(320, 240));
    }
}

TEST_F(EngineSetup, AFileThePlayerCannotLoadGivesNoItem)
{
    const QString path = m_dir.filePath("broken.mkv");
    ASSERT_TRUE(vdtest::writeFile(path, "not a movie"));
    const auto video = engine::QVVideoSource::sourceWithFilePath(path, true);
    EXPECT_FALSE(video->hasPlayerItem());
    EXPECT_EQ(video->originalDuration(), 0);
    EXPECT_TRUE(engine::SourcePlayerItem::baseInfoWithFilePath(path).isEmpty());
}

// The launch hands the user's render-path switch to the engine.
TEST_F(EngineSetup, TheSwitchForcesTheOpenGLPath)
{
    const char* variable = engine::RenderPathSwitch::kRenderPathVariable;
    const std::optional<QByteArray> saved =
        qEnvironmentVariableIsSet(variable) ? std::optional<QByteArray>(qgetenv(variable)) : std::nullopt;
    qputenv(variable, "opengl");
    setUpEngine();
    if (saved)
        qputenv(variable, *saved);
    else
        qunsetenv(variable);
    EXPECT_TRUE(engine::QVVideoGeneral::defaultGeneral().isUseOpenGL());
    EXPECT_FALSE(engine::QVVideoGeneral::isSupportMetal());
    engine::QVVideoGeneral::defaultGeneral().setIsUseOpenGL(false);
}

TEST_F(EngineSetup, StillPicturesRunThroughTheComputePathsNodes)
{
    if (!engine::QVVideoGeneral::isSupportMetal())
        GTEST_SKIP() << "no compute device (needs an X display with OpenGL 4.3 compute shaders)";
    // Type 26 turns the picture upside down.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(0, 4, 8, 4, Qt::blue);
    std::mutex mutex;
    QImage result;
    std::atomic<bool> done{false};
    engine::QVVideoGeneral::filterImage(picture, 26, [&](const QImage& image) {
        std::lock_guard lock(mutex);
        result = image;
        done = true;
    });
    ASSERT_TRUE(vdtest::waitUntil([&] { return done.load(); }, 20000));
    std::lock_guard lock(mutex);
    EXPECT_EQ(result.pixelColor(2, 1), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(2, 6), QColor(Qt::red));
}

} // namespace app
