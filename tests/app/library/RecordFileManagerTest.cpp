#include "app/library/RecordFileManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace app {

namespace {

class RecordFileManagerTest : public vdtest::TempHomeTest
{
protected:
    int posts = 0;
    platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        RecordFileManager::kRecordFilesUpdatedNoti, nullptr, [this](const platform::Notification&) { ++posts; });
};

} // namespace

// A movie is listed with what the list shows of it, stored where the next
// start reads it, and the list's watchers hear of it.
TEST_F(RecordFileManagerTest, ListsARecordingWithItsDetails)
{
    const QString movie = home.filePath(QStringLiteral("Vidlark 2026-12-14_101500.mp4"));
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 1.5}));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    ASSERT_TRUE(RecordFileManager::manager().addFileWithPath(movie));

    EXPECT_EQ(posts, 1);
    const QList<RecordFile> files = RecordFileManager::manager().recordFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].name, QStringLiteral("Vidlark 2026-12-14_101500.mp4"));
    EXPECT_EQ(files[0].path, movie);
    EXPECT_NEAR(files[0].duration, 1.5, 0.1);
    EXPECT_EQ(files[0].size, QFileInfo(movie).size());
    EXPECT_GE(files[0].date, before);
    const QVariantList stored =
        platform::UserDefaults::standardUserDefaults().arrayForKey(RecordFileManager::kRecordFilesSavedKey);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(RecordFile::fromInfo(stored[0].toMap()), files[0]);
}

// The newest is first; a file listed again moves up without a twin; a path
// with no file behind it changes nothing and tells no one.
TEST_F(RecordFileManagerTest, KeepsTheNewestFirstAndRefusesMissingFiles)
{
    const QString first = home.filePath(QStringLiteral("first.m4a"));
    const QString second = home.filePath(QStringLiteral("second.mov"));
    ASSERT_TRUE(vdtest::writeFile(first, "not media"));
    ASSERT_TRUE(vdtest::writeFile(second, "also not media"));
    RecordFileManager& manager = RecordFileManager::manager();

    ASSERT_TRUE(manager.addFileWithPath(first));
    ASSERT_TRUE(manager.addFileWithPath(second));
    ASSERT_TRUE(manager.addFileWithPath(first));
    EXPECT_FALSE(manager.addFileWithPath(home.filePath(QStringLiteral("gone.mp4"))));
    EXPECT_FALSE(manager.addFileWithPath(home.path()));

    QStringList paths;
    for (const RecordFile& file : manager.recordFiles())
        paths.append(file.path);
    EXPECT_EQ(paths, (QStringList{first, second}));
    EXPECT_EQ(manager.recordFiles().value(0).duration, 0.0) << "no media: no length";
    EXPECT_EQ(posts, 3);
}

} // namespace app
