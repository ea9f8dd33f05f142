#include "app/editor/timeline/VideoThumbSlots.h"
#include "app/editor/timeline/ThumbGeneraryManager.h"
#include "app/editor/timeline/VideoThumbCache.h"

#include "app/base/ImageCache.h"
#include "app/base/TextEncoding.h"

#include "support/MediaFixture.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using app::VideoThumbCache;
using app::VideoThumbSlots;

namespace {

TEST(VideoThumbSlotsTest, AThumbnailIs62HighInTheMediasProportions)
{
    const QSizeF full = VideoThumbSlots::thumbSize({1920, 1080});
    EXPECT_NEAR(full.width(), 110.2, 0.05);
    EXPECT_DOUBLE_EQ(full.height(), 62);
    EXPECT_EQ(VideoThumbSlots::thumbSize({0, 1080}), QSizeF(62, 62));
    EXPECT_EQ(VideoThumbSlots::thumbSize({1920, 0}), QSizeF(62, 62));
    EXPECT_EQ(VideoThumbSlots::poolSize(1000, full.width()), 16);
    EXPECT_EQ(VideoThumbSlots::poolSize(std::nan(""), full.width()), VideoThumbSlots::kSpareViews);
}

TEST(VideoThumbSlotsTest, TheVisibleSlotsReachOneSlotBeyondTheWindowAndNotPastTheMedia)
{
    // 27.5 pt/s and 110-point thumbnails: 4 s a slot.
    const float step = 4;
    const double rate = 27.5;
    // A clip at 20 s, 40 s long, its media from 10 s of a 60 s file; the
    // window shows 30 s to 30 + 1000 / 27.5 s.
    const VideoThumbSlots::Clip clip{
        .startTime = 20, .endTime = 60, .trimLocation = 10, .originalDuration = 60};
    const auto range = VideoThumbSlots::visibleSlots(clip, 30, 1000, rate, step);
    ASSERT_TRUE(range);
    // The window's left edge is media time 20, in slot 2; one slot before.
    EXPECT_EQ(range->first, 1);
    // The clip ends inside the window, at media time 50 (slot 10), and one
    // slot past it would be 54, within the 60 s media.
    EXPECT_FLOAT_EQ(range->high, 54);
    EXPECT_EQ(range->last, 11);

    // The media ends at 52 s: no slot beyond it.
    VideoThumbSlots::Clip shortMedia = clip;
    shortMedia.originalDuration = 52;
    EXPECT_FLOAT_EQ(VideoThumbSlots::visibleSlots(shortMedia, 30, 1000, rate, step)->high, 52);
    EXPECT_EQ(VideoThumbSlots::visibleSlots(shortMedia, 30, 1000, rate, step)->last, 10);

    // Outside the window, or before a layout: no slots.
    EXPECT_FALSE(VideoThumbSlots::visibleSlots(clip, 61, 1000, rate, step));
    EXPECT_FALSE(VideoThumbSlots::visibleSlots(clip, -100, 1000, rate, step));
    EXPECT_FALSE(VideoThumbSlots::visibleSlots(clip, 0, 1000, 0, step));
}

TEST(VideoThumbSlotsTest, ASlotTakesTheCachedThumbnailNearestItsMiddle)
{
    // Slot 0 of a clip with its in-point at 10 s, 4 s a slot: 10 to 14,
    // made at 12.00.
    const VideoThumbSlots::SlotTimes slot = VideoThumbSlots::slotTimes(0, 4, 10, 60);
    EXPECT_FLOAT_EQ(slot.start, 10);
    EXPECT_FLOAT_EQ(slot.end, 14);
    EXPECT_FLOAT_EQ(VideoThumbSlots::requestTime(slot), 12);
    EXPECT_EQ(VideoThumbCache::fileNameForTime("abc", VideoThumbSlots::requestTime(slot)),
              "/Thumbs/abc/12.00.jpg");
    EXPECT_FLOAT_EQ(VideoThumbSlots::slotTimes(12, 4, 10, 60).end, 60) << "the media's end";

    const struct
    {
        QList<float> cached;
        std::optional<int> picked;
    } cases[] = {
        {{11.9f, 12.3f}, 0},       {{11.5f, 12.5f}, 0},           // equally near: the first
        {{9.5f, 13.9f, 14.0f}, 1}, {{9.5f, 14.0f}, std::nullopt}, // the slot's end belongs to the next
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<float>(c.cached.begin(), c.cached.end())));
        int position = 0;
        EXPECT_EQ(VideoThumbSlots::pickCached(c.cached, slot, &position), c.picked);
    }

    // Consecutive slots walk the list once, stepping back one each time.
    const QList<float> cached{2.1f, 5.5f, 6.75f, 9.0f};
    int position = 0;
    EXPECT_EQ(VideoThumbSlots::pickCached(cached, VideoThumbSlots::slotTimes(0, 4, 0, 60), &position), 0);
    EXPECT_EQ(VideoThumbSlots::pickCached(cached, VideoThumbSlots::slotTimes(1, 4, 0, 60), &position), 1);
    EXPECT_EQ(VideoThumbSlots::pickCached(cached, VideoThumbSlots::slotTimes(2, 4, 0, 60), &position), 3);
    EXPECT_EQ(position, 4);
}

class VideoThumbCacheTest : public vdtest::TempHomeTest
{
};

TEST_F(VideoThumbCacheTest, AFilesFolderIsNamedByItsPathAndSizeAndListsItsJpegs)
{
    const QString path = home.filePath("clip.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    file.close();
    const QString folder = VideoThumbCache::folderNameForFile(path);
    EXPECT_EQ(folder, app::MD5String(QStringLiteral("Path:%1-FileSize:1234").arg(path)));
    EXPECT_EQ(VideoThumbCache::folderNameForFile(home.filePath("gone.mp4")),
              app::MD5String(QStringLiteral("Path:%1-FileSize:0").arg(home.filePath("gone.mp4"))));
    EXPECT_TRUE(VideoThumbCache::folderNameForFile({}).isEmpty());

    EXPECT_TRUE(VideoThumbCache::cachedKeys(folder).isEmpty());
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(VideoThumbCache::write(image, VideoThumbCache::fileNameForTime(folder, 12)));
    ASSERT_TRUE(VideoThumbCache::write(image, VideoThumbCache::fileNameForTime(folder, 3.456)));
    QFile other(app::ImageCache::imagePathWithAppendName("Thumbs/" + folder + "/notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    const QMap<QString, QString> keys = VideoThumbCache::cachedKeys(folder);
    EXPECT_EQ(keys.keys(), (QStringList{"12.00", "3.46"}));
    EXPECT_FALSE(VideoThumbCache::image(VideoThumbCache::fileNameForKey(folder, "12.00")).isNull());
    const auto within = VideoThumbCache::thumbsWithin(keys.keys(), 0, 20);
    ASSERT_EQ(within.size(), 2);
    EXPECT_EQ(within[0].key, "3.46") << "ascending by time, not by text";
    EXPECT_TRUE(VideoThumbCache::thumbsWithin(keys.keys(), 4, 11).isEmpty());
}

TEST_F(VideoThumbCacheTest, TheGeneratorRegistryKeepsOnePerFileWhileAKeyHoldsIt)
{
    const QString movie = home.filePath("pattern.mp4");
    QString log;
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 1, .width = 320, .height = 180}, &log))
        << log.toStdString();
    app::ThumbGeneraryManager manager;
    const auto first = manager.generalForPath(movie, "a");
    ASSERT_TRUE(first);
    EXPECT_EQ(manager.generalForPath(movie, "b"), first) << "shared";
    EXPECT_FALSE(manager.generalForPath(home.filePath("gone.mp4"), "c"));
    EXPECT_EQ(manager.keyCount(), 2);
    manager.freeGeneral(first, "a");
    EXPECT_EQ(manager.pathCount(), 1) << "b still holds it";
    manager.freeGeneral(first, "b");
    EXPECT_EQ(manager.pathCount(), 0);
    EXPECT_NE(manager.generalForPath(movie, "a"), first) << "a new one once the last key went";
}

} // namespace
