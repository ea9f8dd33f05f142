#include "engine/model/QVVideoSource.h"

#include "ProjectFixtures.h"

#include "platform/foundation/PropertyList.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::shared_ptr<QVVideoSource> videoWithSpeeds(const QList<std::pair<double, double>>& speeds, double trim)
{
    auto video = std::make_shared<QVVideoSource>();
    video->init();
    video->parameter()->keyFramesParameter()->setSpeedArray(projectfixtures::scalarPoints(speeds));
    video->setTrimLocation(trim);
    return video;
}

} // namespace

TEST(QVVideoSource, TimeMappingFollowsTheSpeedCurveBothWays)
{
    struct Case
    {
        const char* name;
        QList<std::pair<double, double>> speeds;
        double trim;
        QList<std::pair<float, float>> playToMedia;
    };
    const Case cases[] = {
        {"constant speed 2", {{0, 2}}, 5, {{3, 11}, {0, 5}, {1.5f, 8}}},
        {"curve", {{2, 0.5}, {4, 2}}, 0, {{1, 1}, {3, 2.5f}, {6, 4}, {8, 8}}},
        {"no curve", {}, 5, {{3, 8}, {0, 5}}},
        {"zero speed counts as 0.01", {{0, 0}}, 0, {{100, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto video = videoWithSpeeds(c.speeds, c.trim);
        for (const auto& [play, media] : c.playToMedia) {
            EXPECT_NEAR(video->videoTimeForPlayTime(play), media, 1e-4) << "play " << play;
            EXPECT_NEAR(video->playTimeForVideoTime(media), play, 1e-3) << "media " << media;
        }
    }
}

TEST(QVVideoSource, LengthsFollowSpeedAndRewind)
{
    auto plain = videoWithSpeeds({}, 5);
    plain->setDuration(4);
    plain->parameter()->keyFramesParameter()->speedArray().clear();
    EXPECT_FLOAT_EQ(plain->durationWithoutPlaybackSpeed(), float(4 * plain->parameter()->speed()));
    plain->setOriginalDuration(20);
    plain->resetDuration();
    EXPECT_DOUBLE_EQ(plain->duration(), 15);

    auto curve = videoWithSpeeds({{2, 0.5}, {4, 2}}, 0);
    curve->setDuration(6);
    EXPECT_FLOAT_EQ(curve->durationWithoutPlaybackSpeed(), 4);
    curve->setOriginalDuration(8);
    curve->resetDuration();
    EXPECT_DOUBLE_EQ(curve->duration(), 8);

    // Rewinding plays at speed 1; the length follows the speed change.
    auto fast = std::make_shared<QVVideoSource>();
    fast->init();
    fast->setDuration(5);
    fast->parameter()->setSpeed(2);
    EXPECT_DOUBLE_EQ(fast->duration(), 2.5);
    fast->setDuration(5);
    fast->setIsRewind(true);
    EXPECT_EQ(fast->parameter()->speed(), 1.0);
    EXPECT_DOUBLE_EQ(fast->duration(), 10);
}

TEST(QVVideoSource, KeyFrameTimesScaleWithSpeed)
{
    auto video = videoWithSpeeds({}, 0);
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setTime(3);
    video->parameter()->keyFramesParameter()->setOpacityArray({point});
    video->modifyKeyFramesPositionWhenSpeedChange(0.5);
    EXPECT_DOUBLE_EQ(point->time(), 1.5);
}

TEST(QVVideoSource, DictionaryKeysRoundTrip)
{
    auto video = videoWithSpeeds({}, 2);
    video->setDuration(7.25);
    video->setAudioHeadTransitionEnabled(true);
    video->setAudioHeadTransitionDuration(0.5f);
    video->setAudioTailTransitionDuration(1.5f);
    video->setIsSeparateAudio(true);
    video->setSubtitleTrack("English");
    const QVariantMap info = video->sourceInfo();
    EXPECT_EQ(info.value("audioHeadTransitionEnabled").toString(), "1");
    EXPECT_EQ(info.value("audioTailTransitionEnabled").toString(), "0");

    QTemporaryDir dir;
    const QVariantMap stored = platform::PropertyList::fromData(platform::PropertyList::toData(info)).toMap();
    auto back = std::make_shared<QVVideoSource>();
    back->initWithDataInfo(stored, dir.path(), false);
    EXPECT_TRUE(back->audioHeadTransitionEnabled());
    EXPECT_FALSE(back->audioTailTransitionEnabled());
    EXPECT_EQ(back->audioTailTransitionDuration(), 1.5f);
    EXPECT_TRUE(back->isSeparateAudio());
    EXPECT_EQ(back->subtitleTrack(), "English");
    EXPECT_DOUBLE_EQ(back->duration(), 7.25) << "the stored clip length wins";
    EXPECT_DOUBLE_EQ(back->trimLocation(), 2);

    QVariantMap zeroSpeed = stored;
    zeroSpeed.insert("speed", 0);
    auto kept = std::make_shared<QVVideoSource>();
    kept->initWithDataInfo(zeroSpeed, dir.path(), false);
    EXPECT_EQ(kept->parameter()->speed(), 1.0) << "a stored speed of 0 is ignored";
}

TEST(QVVideoSource, ReadsTheMediaAndMakesPictures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mp4");
    ASSERT_TRUE(vdtest::makeMedia(path, {.seconds = 2.0, .width = 320, .height = 240}));

    const auto probed = QVVideoSource::sourceWithFilePath(path, false);
    EXPECT_FALSE(probed->hasPlayerItem());
    EXPECT_NEAR(probed->duration(), 2.0, 0.1);
    EXPECT_EQ(probed->originalSize(), QSizeF(320, 240));

    const auto video = QVVideoSource::sourceWithFilePath(path, true);
    ASSERT_TRUE(video->hasPlayerItem());
    EXPECT_NEAR(video->originalDuration(), 2.0, 0.1);
    EXPECT_NEAR(video->duration(), 2.0, 0.1);
    EXPECT_NEAR(video->fps(), 25, 0.01);
    EXPECT_EQ(video->parameter()->speed(), 1.0);

    QImage thumbnail;
    bool called = false;
    video->fetchVideoThumbnailComplete([&](const QImage& image) {
        called = true;
        thumbnail = image;
    });
    ASSERT_TRUE(vdtest::waitUntil([&] { return called; }, 10000));
    EXPECT_EQ(thumbnail.size(), QSize(120, 90));
    EXPECT_EQ(video->thumbnail().size(), QSize(120, 90));

    const auto copy = std::static_pointer_cast<QVVideoSource>(video->copy());
    EXPECT_NE(copy->sourceID(), video->sourceID());
    EXPECT_NE(copy->parameterFileName(), video->parameterFileName());
    ASSERT_TRUE(copy->hasPlayerItem());
    EXPECT_NE(copy->playerItem(), video->playerItem());
    EXPECT_EQ(copy->playerItem()->source(), copy);
    EXPECT_EQ(copy->thumbnail(), video->thumbnail());
}
