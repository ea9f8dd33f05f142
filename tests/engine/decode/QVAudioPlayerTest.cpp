#include "engine/decode/QVAudioPlayer.h"

#include "engine/model/QVAudioSource.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVKeyFramesPoint.h"
#include "engine/model/QVProject.h"

#include "support/MediaFixture.h"
#include "support/QtApp.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using engine::QVAudioPlayer;

namespace {

// Notes every volume the player passes on, and the thread it did so on.
class VolumeRecordingPlayer : public QVAudioPlayer
{
public:
    static std::shared_ptr<VolumeRecordingPlayer> create(const QString& path)
    {
        std::shared_ptr<VolumeRecordingPlayer> player(new VolumeRecordingPlayer);
        return player->loadWithFilePath(path, kDefaultSampleRate, kDefaultFrameSize) ? player : nullptr;
    }

    void setVolume(float volume) override
    {
        {
            std::lock_guard lock(m_lock);
            m_volumes.push_back(volume);
            m_onMainThread = m_onMainThread && QThread::currentThread() == qApp->thread();
        }
        QVAudioPlayer::setVolume(volume);
    }

    std::vector<float> volumes() const
    {
        std::lock_guard lock(m_lock);
        return m_volumes;
    }
    bool allOnMainThread() const
    {
        std::lock_guard lock(m_lock);
        return m_onMainThread;
    }

private:
    mutable std::mutex m_lock;
    std::vector<float> m_volumes;
    bool m_onMainThread = true;
};

engine::QVKeyFramesPointPtr volumeAt(double time, double value)
{
    auto point = std::make_shared<engine::QVKeyFramesPoint>();
    point->setTime(time);
    point->setValue(value);
    return point;
}

// A ten-second sound clip of a project with volume key frames at (time,
// value).
std::shared_ptr<engine::QVAudioSource> clipWithVolumes(const engine::QVProjectPtr& project,
                                                       const QList<std::pair<double, double>>& volumes)
{
    auto clip = std::make_shared<engine::QVAudioSource>();
    clip->init();
    clip->setDuration(10);
    engine::QVKeyFramesPointList points;
    for (const auto& [time, value] : volumes)
        points << volumeAt(time, value);
    clip->parameter()->keyFramesParameter()->setAudioLevelArray(points);
    clip->setProject(project);
    return clip;
}

class QVAudioPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(vdtest::makeMedia(path(), {.seconds = 4.0, .audioFrequency = 440, .video = false}));
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    static QString path() { return s_dir->filePath("tone.m4a"); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

} // namespace

TEST_F(QVAudioPlayerTest, PassesOnTheKeyFramedVolumeTimesTheProjectsWhenItMovesMoreThanAHundredth)
{
    const auto player = VolumeRecordingPlayer::create(path());
    ASSERT_NE(player, nullptr);
    EXPECT_NE(QVAudioPlayer::create(path()), nullptr);
    EXPECT_EQ(QVAudioPlayer::create(s_dir->filePath("missing.m4a")), nullptr);

    player->setCurrentTime(1);
    EXPECT_TRUE(player->volumes().empty()) << "without a source the volume stays";
    EXPECT_FLOAT_EQ(player->currentTime(), 1);

    const auto project = engine::QVProject::create();
    // 0.5 at 0 s rising by 0.05 a second.
    const auto clip = clipWithVolumes(project, {{0, 0.5}, {10, 1.0}});
    player->setSource(clip);

    struct Step
    {
        float time;
        float projectVolume;
        std::vector<float> volumes;
    };
    const Step steps[] = {
        {0, 0.8f, {0.4f}},
        {0, 0.8f, {0.4f}},                  // the same again
        {0.2f, 0.8f, {0.4f}},               // 0.408
        {0.3f, 0.8f, {0.4f, 0.412f}},       // 0.412
        {0.3f, 0.79f, {0.4f, 0.412f}},      // 0.40685
        {5, 0.8f, {0.4f, 0.412f, 0.6f}},    // 0.75 x 0.8
        {5, 0.0f, {0.4f, 0.412f, 0.6f, 0}}, // the project muted
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "t " << step.time << ", project volume " << step.projectVolume);
        project->setVolume(step.projectVolume);
        player->setCurrentTime(step.time);
        EXPECT_FLOAT_EQ(player->currentTime(), step.time);
        const std::vector<float> volumes = player->volumes();
        ASSERT_EQ(volumes.size(), step.volumes.size());
        for (size_t i = 0; i < volumes.size(); ++i)
            EXPECT_NEAR(volumes[i], step.volumes[i], 1e-6);
        EXPECT_FLOAT_EQ(player->volume(), step.volumes.back());
    }
}

TEST_F(QVAudioPlayerTest, AClockMovedOnAnotherThreadSetsTheVolumeOnTheMainThread)
{
    const auto player = VolumeRecordingPlayer::create(path());
    ASSERT_NE(player, nullptr);
    const auto project = engine::QVProject::create();
    const auto clip = clipWithVolumes(project, {{0, 0.5}});
    player->setSource(clip);

    std::thread([&] { player->setCurrentTime(2); }).join();
    EXPECT_FLOAT_EQ(player->currentTime(), 2);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !player->volumes().empty(); }));
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);
    EXPECT_TRUE(player->allOnMainThread());
}

TEST_F(QVAudioPlayerTest, PlayingFollowsTheVolumeKeyFrames)
{
    const auto player = QVAudioPlayer::create(path());
    ASSERT_NE(player, nullptr);
    const auto project = engine::QVProject::create();
    // Silent at the start, full at one second.
    const auto clip = clipWithVolumes(project, {{0, 0}, {1, 1}});
    player->setSource(clip);
    player->setCurrentTime(0);
    EXPECT_FLOAT_EQ(player->volume(), 0);

    player->play();
    EXPECT_TRUE(vdtest::waitUntil([&] { return player->volume() > 0.2f; }, 5000))
        << "the clock's own advance moves the volume";
    player->stop();
}
