#include "engine/decode/QVChannelManager.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(QVChannelManager, TheTapSilencesTheChannelNotChosen)
{
    platform::media::MediaTrackInfo track;
    track.mediaType = platform::media::MediaType::Audio;
    QVChannelManager& manager = QVChannelManager::defaultManager();
    EXPECT_EQ(manager.audioChannel(), QVChannelManager::kStereo);
    const platform::media::AudioMixPtr mix = manager.audioMixWithAssetTrack(track);
    ASSERT_TRUE(mix && mix->tap);
    EXPECT_EQ(manager.audioMixWithAssetTrack(platform::media::MediaTrackInfo{}), nullptr);

    struct Case
    {
        std::int32_t choice;
        int channelCount;
        float left;
        float right;
    };
    for (const Case& c : {Case{0, 2, 0.5f, -0.25f}, Case{1, 2, 0.5f, 0.0f}, Case{2, 2, 0.0f, -0.25f},
                          Case{7, 2, 0.5f, -0.25f}, Case{1, 1, 0.5f, 0.0f}, Case{2, 1, 0.5f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "choice " << c.choice << ", " << c.channelCount << " channels");
        manager.setAudioChannel(c.choice);
        std::vector<float> left(300, 9), right(300, 9);
        float* channels[] = {left.data(), right.data()};
        const platform::media::SourceAudio source = [&](float* const* buffers, int frames) {
            std::fill_n(buffers[0], frames - 50, 0.5f);
            if (c.channelCount > 1)
                std::fill_n(buffers[1], frames - 50, -0.25f);
            return frames - 50;
        };
        ASSERT_EQ(mix->tap(channels, c.channelCount, 300, source), 250);
        EXPECT_EQ(left[0], c.left);
        EXPECT_EQ(left[249], c.left);
        if (c.channelCount > 1) {
            EXPECT_EQ(right[0], c.right);
            EXPECT_EQ(right[249], c.right);
        }
    }
    manager.setAudioChannel(QVChannelManager::kStereo);
}
