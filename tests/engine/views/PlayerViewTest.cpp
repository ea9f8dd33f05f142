#include "PlayerViewMedia.h"

#include "engine/decode/QVFrame.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoSource.h"

#include "platform/gl/GLThread.h"

#include "support/ForcedOpenGLPath.h"
#include "support/OpenGLTests.h"
#include "support/ToneAnalysis.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace engine;
using namespace playerviewtest;

namespace {

TEST(PlayerViewAspects, ScaleAspectTurnsOnlyQuarterTurnedYuvFrames)
{
    struct Case
    {
        std::int32_t type;
        std::int32_t orientation;
        QSizeF baseFrame;
        QPointF expected;
    };
    const QSizeF view(1000, 500);
    const std::vector<Case> cases{
        {QVFrame::YUVPlanes, 3, {400, 225}, {225.0 / 400 * 0.5, 400.0 / 225 * 0.5}},
        {QVFrame::YUVPlanes, 4, {400, 225}, {225.0 / 400 * 0.5, 400.0 / 225 * 0.5}},
        {QVFrame::YUVPlanes, 1, {400, 225}, {1, 1}},
        {QVFrame::YUVPlanes, 2, {400, 225}, {1, 1}},
        {QVFrame::PixelBufferPicture, 3, {400, 225}, {1, 1}},
        {QVFrame::YUVPlanes, 3, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        auto frame = std::make_shared<QVFrame>();
        frame->setType(c.type);
        frame->setOrientation(c.orientation);
        const QPointF scale = QVPlayerView::scaleAspectForFrame(frame.get(), c.baseFrame, view);
        EXPECT_NEAR(scale.x(), c.expected.x(), 1e-6) << c.type << "/" << c.orientation;
        EXPECT_NEAR(scale.y(), c.expected.y(), 1e-6) << c.type << "/" << c.orientation;
    }
    EXPECT_EQ(QVPlayerView::scaleAspectForFrame(nullptr, {400, 225}, view), QPointF(1, 1));
    EXPECT_EQ(QVPlayerView::scaleAspectForFrame(nullptr, {400, 225}, {0, 0}), QPointF(1, 1));
}

TEST(PlayerViewAspects, CentreAspectIsThePicturesOffsetInParts)
{
    EXPECT_EQ(QVPlayerView::centerAspectForFrame({800, 450}, {1000, 500}), QPointF(0.1, 0.05));
    EXPECT_EQ(QVPlayerView::centerAspectForFrame({1000, 500}, {1000, 500}), QPointF(0, 0));
    // A window of no size places nothing, and divides by nothing.
    EXPECT_EQ(QVPlayerView::centerAspectForFrame({0, 0}, {0, 0}), QPointF(0, 0));
}

// Movies made once for the program's player tests.
class PlayerViewFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        made = makeColourMovie(movie()) && makeColourMovie(silentMovie(), {"-an"});
        usePlayingItems();
    }
    static void TearDownTestSuite()
    {
        restoreProbingItems();
        folder.reset();
    }
    void SetUp() override { ASSERT_TRUE(made) << "the test movie could not be made"; }

    static QString movie() { return folder->filePath("colours.mp4"); }
    // The platform player holds a movie's picture while its sound starts
    // on the sound server: playing to the end is timed on a silent one.
    static QString silentMovie() { return folder->filePath("silent.mp4"); }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline bool made = false;
};

TEST_F(PlayerViewFiles, WithoutAFileEveryOperationIsInert)
{
    QVPlayerView player;
    EXPECT_EQ(player.size(), QSize(1024, 768));
    std::vector<bool> statuses;
    player.setPlayStatusHandler([&](bool playing) { statuses.push_back(playing); });
    player.play();
    player.seekToTime(1, true);
    player.setSpeed(2);
    player.setIsRewind(true);
    player.setVolume(1);
    player.switchChannels(1);
    player.willSeek();
    player.stopSeek();
    player.setFilePath(QString());
    EXPECT_EQ(statuses, (std::vector<bool>{false, false}));
    EXPECT_EQ(player.outputView(), nullptr);
    EXPECT_EQ(player.source(), nullptr);
    EXPECT_EQ(player.duration(), 0);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isSupportSwitchChanncels());
    EXPECT_TRUE(player.subtitleTracksAry().isEmpty());
}

TEST_F(PlayerViewFiles, NewPlayerIsPausedAtTheStartAndSilent)
{
    QVPlayerView player(movie());
    EXPECT_EQ(player.size(), QSize(800, 800));
    ASSERT_NE(player.outputView(), nullptr);
    EXPECT_EQ(player.outputView()->geometry(), player.rect());
    EXPECT_NEAR(player.duration(), kMovieSeconds, 0.1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.speed(), 1);
    // The picture fits the player, centred.
    EXPECT_EQ(player.source()->baseFrame(), QRectF(0, 100, 800, 600));
    EXPECT_EQ(player.initialSize(), QSizeF(800, 800));
    const auto item = std::dynamic_pointer_cast<QVPlayerItem>(player.source()->playerItem());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->volume(), 0) << "silent until the owner sets a volume";
    EXPECT_TRUE(item->isReverseFromCurrentLocation());
    player.setVolume(0.5);
    EXPECT_EQ(item->volume(), 0.5f);

    // Laid out before its first frame, the picture takes the new size.
    player.resize(400, 400);
    player.show();
    EXPECT_EQ(player.source()->baseFrame(), QRectF(0, 50, 400, 300));
    EXPECT_EQ(player.initialSize(), QSizeF(400, 400));
}

TEST_F(PlayerViewFiles, FirstFramePictureComesOnceForTheVideo)
{
    QVPlayerView player(movie());
    std::vector<QImage> thumbnails;
    player.setFirstFrameThumbnailImage([&](const QImage& image) { thumbnails.push_back(image); });
    ASSERT_TRUE(vdtest::waitUntil([&] { return !thumbnails.empty(); }));
    vdtest::spin(400);
    ASSERT_EQ(thumbnails.size(), 1u);
    ASSERT_FALSE(thumbnails[0].isNull());
    EXPECT_TRUE(vdtest::closeColour(thumbnails[0].pixelColor(thumbnails[0].width() / 2, thumbnails[0].height() / 2),
                                    kRed, 40));
}

TEST_F(PlayerViewFiles, SpeedAndRewindPauseAndReportOnlyWhenThingsChange)
{
    QVPlayerView player(movie());
    std::vector<bool> statuses;
    player.setPlayStatusHandler([&](bool playing) { statuses.push_back(playing); });

    player.setIsRewind(false);
    EXPECT_TRUE(statuses.empty()) << "an unchanged direction changes nothing";

    player.play();
    ASSERT_TRUE(player.isPlaying());
    player.setSpeed(2);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(statuses, (std::vector<bool>{true, false}));
    EXPECT_EQ(player.source()->parameter()->speed(), 2.0);
    const auto item = std::dynamic_pointer_cast<QVPlayerItem>(player.source()->playerItem());
    EXPECT_EQ(item->speed(), 2.0f);

    player.play();
    statuses.clear();
    player.setIsRewind(true);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(statuses, std::vector<bool>{false});
    EXPECT_TRUE(item->isReverse());
    EXPECT_TRUE(std::dynamic_pointer_cast<QVVideoSource>(player.source())->isRewind());
}

TEST_F(PlayerViewFiles, BadInputGivesAnEmptyPicture)
{
    vdtest::ForcedOpenGLPath openGL;
    // A missing file: the view and its (empty) picture are there, nothing plays.
    QVPlayerView missing(folder->filePath("missing.mp4"));
    EXPECT_NE(missing.outputView(), nullptr);
    EXPECT_EQ(missing.duration(), 0);
    missing.play();
    missing.seekToTime(1, true);
    EXPECT_FALSE(missing.isPlaying());

    // A player of no size in its window plays, showing nothing.
    QWidget window;
    window.resize(200, 200);
    QVPlayerView zero(&window);
    zero.resize(0, 0);
    window.show();
    zero.setFilePath(movie());
    ASSERT_TRUE(vdtest::waitUntil([&] { return zero.currentFrame() != nullptr; }));
    zero.play();
    EXPECT_TRUE(vdtest::waitUntil([&] { return zero.currentTime() > 0.2f; }));
    zero.pause();
    EXPECT_TRUE(zero.outputView()->size().isEmpty());
}

// The picture on each path: compute, OpenGL.
class PlayerViewPicture : public PlayerViewFiles, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        PlayerViewFiles::SetUp();
        REQUIRE_OPENGL();
        if (GetParam())
            openGL.emplace();
    }
    std::optional<vdtest::ForcedOpenGLPath> openGL;
};

TEST_P(PlayerViewPicture, SeeksShowTheFrameAtTheTimeAtAnySpeedAndBackwards)
{
    QVPlayerView player(movie());
    player.resize(320, 240);
    player.show();
    EXPECT_TRUE(showsColour(player, kRed)) << "the first frame";

    player.seekToTime(1.5f, true);
    EXPECT_TRUE(showsColour(player, kGreen));
    EXPECT_NEAR(player.currentTime(), 1.5, 0.05);

    // At speed 2 the player's time still counts seconds of the file.
    player.setSpeed(2);
    player.seekToTime(2.5f, true);
    EXPECT_TRUE(showsColour(player, kBlue));
    const auto item = std::dynamic_pointer_cast<QVPlayerItem>(player.source()->playerItem());
    EXPECT_NEAR(item->currentTime(), 1.25, 0.05);

    // Backwards the item counts from the end.
    player.setSpeed(1);
    player.setIsRewind(true);
    player.seekToTime(0.5f, true);
    EXPECT_TRUE(showsColour(player, kRed));
    EXPECT_NEAR(item->currentTime(), kMovieSeconds - 0.5, 0.1);

    // Another file: the old one is reported finished and its picture goes.
    std::vector<bool> finished;
    player.setPlayProcessHandler([&](bool isFinished, float, float) { finished.push_back(isFinished); });
    QWidget* output = player.outputView();
    player.setFilePath(folder->filePath("missing.mp4"));
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_EQ(player.outputView(), output);
    EXPECT_TRUE(showsColour(player, Qt::black));
}

TEST_P(PlayerViewPicture, PlaysToTheEndReportingFinishedOncePerPass)
{
    QVPlayerView player(silentMovie());
    player.resize(320, 240);
    player.show();
    int finished = 0;
    float lastTime = 0;
    player.setPlayProcessHandler([&](bool isFinished, float time, float) {
        finished += isFinished;
        lastTime = time;
    });
    ASSERT_TRUE(showsColour(player, kRed)) << "the first frame";
    player.seekToTime(1.6f, true);
    ASSERT_TRUE(showsColour(player, kGreen));
    player.play();
    EXPECT_TRUE(showsColour(player, kBlue));
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(vdtest::waitUntil([&] { return finished > 0; }));
    EXPECT_GT(lastTime, 2.9f);
    // The picture reaches the end on the platform player's clock; the item
    // stops on its own display-link clock, which a busy machine holds back.
    EXPECT_TRUE(vdtest::waitUntil([&] { return !player.isPlaying(); }));
    vdtest::spin(500);
    EXPECT_EQ(finished, 1);

    player.seekToTime(2.2f, true);
    EXPECT_TRUE(showsColour(player, kBlue));
    player.play();
    ASSERT_TRUE(vdtest::waitUntil([&] { return finished > 1; }));
    vdtest::spin(500);
    EXPECT_EQ(finished, 2) << "a seek back starts a new pass";
}

TEST_P(PlayerViewPicture, PausedPictureStaysAndTheResizedPictureFillsAgain)
{
    QVPlayerView player(movie());
    player.resize(320, 240);
    player.show();
    ASSERT_TRUE(showsColour(player, kRed)) << "the first frame";
    player.seekToTime(0.6f, true);
    player.play();
    ASSERT_TRUE(showsColour(player, kGreen));
    player.pause();
    const float pausedAt = player.currentTime();
    vdtest::spin(300);
    EXPECT_EQ(player.currentTime(), pausedAt);
    EXPECT_TRUE(showsColour(player, kGreen, 500));

    player.resize(640, 240);
    EXPECT_EQ(player.source()->baseFrame(), QRectF(160, 0, 320, 240));
    EXPECT_EQ(player.initialSize(), QSizeF(640, 240));
    ASSERT_TRUE(vdtest::waitUntil([&] { return outputPicture(player).width() == 640; }));
    // The picture keeps its proportions: the sides stay dark.
    EXPECT_TRUE(vdtest::waitUntil([&] {
        const QImage picture = outputPicture(player);
        return vdtest::closeColour(picture.pixelColor(320, 120), kGreen, 40) &&
               picture.pixelColor(40, 120).value() < 40 && picture.pixelColor(600, 120).value() < 40;
    }));
}

TEST_P(PlayerViewPicture, TheTimeOnlyMovesOnWhileTheMainThreadLagsBehindTheFrames)
{
    QVPlayerView player(silentMovie());
    player.resize(320, 240);
    player.show();
    ASSERT_TRUE(showsColour(player, kRed)) << "the first frame";

    // Watched from a thread of its own, as the main thread is busy here.
    std::atomic<bool> watching{true};
    std::mutex stepsLock;
    std::vector<std::pair<float, float>> backSteps;
    std::thread watcher([&] {
        float latest = 0;
        while (watching) {
            const float now = player.currentTime();
            if (now < latest) {
                std::lock_guard lock(stepsLock);
                backSteps.emplace_back(latest, now);
            }
            latest = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    player.play();
    // The main thread comes to the frames a tenth of a second late, a few at
    // a time.
    EXPECT_TRUE(vdtest::waitUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return player.currentTime() >= 1.5f;
    }));
    player.pause();
    watching = false;
    watcher.join();
    ASSERT_TRUE(backSteps.empty()) << backSteps.size() << " steps back, the first from "
                                   << backSteps.front().first << " to " << backSteps.front().second;
}

INSTANTIATE_TEST_SUITE_P(Paths, PlayerViewPicture, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGL" : "Compute"; });

// Plays through the test sound server's speakers and listens to them.
class PlayerViewSound : public PlayerViewFiles
{
protected:
    void SetUp() override
    {
        PlayerViewFiles::SetUp();
        ASSERT_TRUE(vdtest::SpeakersMonitor::makeDefaultOutput());
    }
};

TEST_F(PlayerViewSound, SoundFileReportsItsEndOncePerPass)
{
    const QString sound = folder->filePath("tone.m4a");
    ASSERT_TRUE(vdtest::runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-c:a",
                                   "aac", sound}));
    QVPlayerView player(sound);
    EXPECT_EQ(player.source()->sourceType(), QVSource::AudioSource);
    int finished = 0;
    std::vector<float> progresses;
    player.setPlayProcessHandler([&](bool isFinished, float, float progress) {
        finished += isFinished;
        progresses.push_back(progress);
    });
    player.play();
    ASSERT_TRUE(vdtest::waitUntil([&] { return finished > 0; }));
    vdtest::spin(400);
    EXPECT_EQ(finished, 1);
    EXPECT_GE(progresses.back(), 0.99f);
    EXPECT_GT(player.currentTime(), 0.9f);

    player.seekToTime(0.5f, true);
    player.play();
    ASSERT_TRUE(vdtest::waitUntil([&] { return finished > 1; }));
    vdtest::spin(400);
    EXPECT_EQ(finished, 2) << "a seek back starts a new pass";
}

TEST_F(PlayerViewSound, PlaysTheSoundOnceTheOwnerSetsAVolume)
{
    // Ten seconds, so that it still plays when the speakers are listened to
    // on a loaded machine, where each stretch of listening is slow to start.
    const QString path = folder->filePath("long tone.mp4");
    ASSERT_TRUE(
        vdtest::runFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=320x240:r=25:d=10", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=44100:duration=10", "-c:v", "libx264", "-preset",
                           "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", path}));
    QVPlayerView player(path);
    player.play();
    vdtest::spin(300);
    EXPECT_LT(vdtest::ToneAnalysis::rms(vdtest::SpeakersMonitor::listen(0.4), 1), 1e-4) << "silent at first";
    player.setVolume(1);
    // The speakers sound a moment later: one stretch of listening takes in
    // that moment and enough of the tone to measure.
    const std::vector<float> heard =
        vdtest::ToneAnalysis::longestSoundingRun(vdtest::SpeakersMonitor::listen(1.2), 1);
    EXPECT_GT(heard.size(), std::size_t(vdtest::SpeakersMonitor::kRate / 5)) << "a fifth of a second of tone";
    EXPECT_GT(vdtest::ToneAnalysis::rms(heard, 1), 0.05);
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(heard, 1, vdtest::SpeakersMonitor::kRate), 440, 5);
    player.removeFromSuperview();
    EXPECT_FALSE(player.isPlaying());
}

} // namespace
