#include "engine/model/SourcePlayerItem.h"

#include "engine/model/QVAudioSource.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoSource.h"

#include "support/MediaFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Installs hooks for one test and takes them out again, so the other model
// tests keep running on the probing item.
class SourcePlayerItemHooks : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(vdtest::makeMedia(m_path, {.seconds = 2.0, .audioFrequency = 440})); }
    void TearDown() override
    {
        SourcePlayerItem::setFactory({});
        SourcePlayerItem::setBaseInfoProvider({});
    }

    QTemporaryDir m_dir;
    const QString m_path = m_dir.filePath("clip.mp4");
};

} // namespace

TEST_F(SourcePlayerItemHooks, AFileThePlayerCannotLoadLeavesTheSourceWithoutAnItem)
{
    int loads = 0;
    SourcePlayerItem::setFactory([&](const QString&) {
        ++loads;
        return SourcePlayerItemPtr();
    });

    const auto video = QVVideoSource::sourceWithFilePath(m_path, true);
    const auto audio = QVAudioSource::sourceWithFilePath(m_path, true);
    EXPECT_FALSE(video->hasPlayerItem());
    EXPECT_FALSE(audio->hasPlayerItem());
    EXPECT_EQ(video->playerItem(), nullptr);
    EXPECT_EQ(video->fps(), 0);
    EXPECT_GT(loads, 2) << "each use tries the file again";

    bool answered = false;
    video->fetchVideoImageWithTime(0.5, {64, 64}, [&](const QImage& image) {
        answered = true;
        EXPECT_TRUE(image.isNull());
    });
    EXPECT_TRUE(answered);

    const auto copy = video->copy();
    EXPECT_FALSE(copy->hasPlayerItem());
    EXPECT_EQ(copy->filePath(), m_path);

    const auto project = QVProject::create();
    EXPECT_TRUE(project->appendSource(video));
    EXPECT_TRUE(project->appendSource(audio));
    project->setVolume(0.5f);
    EXPECT_EQ(project->volume(), 0.5f);
}

TEST_F(SourcePlayerItemHooks, BaseInformationComesFromTheProviderElseFromTheProbe)
{
    QStringList asked;
    SourcePlayerItem::setBaseInfoProvider([&](const QString& path) {
        asked << path;
        return QVariantMap{{SourcePlayerItem::kDurationKey, 7.5}, {SourcePlayerItem::kSizeKey, QSizeF(64, 48)}};
    });
    const auto provided = QVVideoSource::sourceWithFilePath(m_path, false);
    EXPECT_EQ(asked, QStringList{m_path});
    EXPECT_FLOAT_EQ(provided->originalDuration(), 7.5f);
    EXPECT_EQ(provided->originalSize(), QSizeF(64, 48));
    const auto audio = QVAudioSource::sourceWithFilePath(m_path, false);
    audio->setUp(false);
    EXPECT_FLOAT_EQ(audio->originalDuration(), 7.5f);

    SourcePlayerItem::setBaseInfoProvider({});
    const auto probed = QVVideoSource::sourceWithFilePath(m_path, false);
    EXPECT_NEAR(probed->originalDuration(), 2.0, 0.1);
    EXPECT_EQ(probed->originalSize(), QSizeF(320, 240));
    EXPECT_EQ(asked.size(), 3) << "the probe answers once the provider is gone";
}

TEST_F(SourcePlayerItemHooks, TheProjectVolumeSkipsAClipWhoseKindMakesNoItem)
{
    // A picture clip holding an item by hand still answers no item: the
    // project's volume must pass it by instead of reaching through nothing.
    const auto item = SourcePlayerItem::itemWithFilePath(m_path);
    ASSERT_TRUE(item);
    const auto picture = QVImageSource::sourceWithFilePath(m_path);
    picture->setPlayerItem(item);
    const auto video = QVVideoSource::sourceWithFilePath(m_path, true);
    ASSERT_TRUE(video->playerItem());

    const auto project = QVProject::create();
    EXPECT_TRUE(project->appendSource(picture));
    EXPECT_TRUE(project->appendSource(video));
    project->setVolume(0.5f);
    EXPECT_FLOAT_EQ(video->playerItem()->volume(), 0.5f);
}
