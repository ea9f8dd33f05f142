#include "platform/services/MediaLibraryFolders.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::MediaLibraryFolders;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(MediaLibraryFolders, ListsTheAskedKindsOfTheMusicAndPicturesFoldersBelowToo)
{
    vdtest::TempHome home;
    const QString music = MediaLibraryFolders::folderOf(MediaLibraryFolders::Library::Music);
    const QString pictures = MediaLibraryFolders::folderOf(MediaLibraryFolders::Library::Pictures);
    ASSERT_TRUE(music.startsWith(home.path()));
    for (const char* name : {"b.mp3", "album/a.flac", "clip.mp4", "cover.jpg", "notes.txt", ".hidden/c.mp3"})
        touch(music + "/" + name);
    for (const char* name : {"holiday.png", "film.mov", "song.wav"})
        touch(pictures + "/" + name);

    using Object = MediaLibraryFolders::MediaObject;
    EXPECT_EQ(MediaLibraryFolders::scan(MediaLibraryFolders::Library::Music,
                                        MediaLibraryFolders::Audio | MediaLibraryFolders::Movie),
              (QList<Object>{{music + "/album/a.flac", MediaLibraryFolders::Audio},
                             {music + "/b.mp3", MediaLibraryFolders::Audio},
                             {music + "/clip.mp4", MediaLibraryFolders::Movie}}));
    EXPECT_EQ(MediaLibraryFolders::scan(MediaLibraryFolders::Library::Pictures,
                                        MediaLibraryFolders::Image | MediaLibraryFolders::Movie),
              (QList<Object>{{pictures + "/film.mov", MediaLibraryFolders::Movie},
                             {pictures + "/holiday.png", MediaLibraryFolders::Image}}));
}

TEST(MediaLibraryFolders, AMissingFolderHoldsNothing)
{
    vdtest::TempHome home;
    QDir(MediaLibraryFolders::folderOf(MediaLibraryFolders::Library::Music)).removeRecursively();
    EXPECT_TRUE(MediaLibraryFolders::scan(MediaLibraryFolders::Library::Music, MediaLibraryFolders::Audio).isEmpty());
}
