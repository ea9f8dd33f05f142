#include "app/editor/panels/SystemSourceLibrary.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using app::SystemSourceLibrary;
using platform::MediaLibraryFolders;

TEST(SystemSourceLibrary, EachLoadCompletesOnceOnTheMainThreadWithItsLibrarysItems)
{
    vdtest::TempHome home;
    const QString music = MediaLibraryFolders::folderOf(MediaLibraryFolders::Library::Music);
    const QString pictures = MediaLibraryFolders::folderOf(MediaLibraryFolders::Library::Pictures);
    QDir().mkpath(music);
    QDir().mkpath(pictures);
    for (const QString& path : {music + "/song.ogg", music + "/cover.png", pictures + "/photo.jpg",
                                pictures + "/film.mkv", pictures + "/tune.mp3"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    struct Load
    {
        int calls = 0;
        bool onMainThread = false;
        SystemSourceLibrary::MediaObjects objects;
    };
    const auto load = [](int library, Load& into) {
        SystemSourceLibrary::shared().loadDataWithLibrary(library, [&into](const auto& objects) {
            ++into.calls;
            into.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            into.objects = objects;
        });
    };
    Load photos;
    Load songs;
    load(SystemSourceLibrary::kPhotoLibrary, photos);
    load(1, songs);
    EXPECT_EQ(SystemSourceLibrary::shared().sourceLibrary(), 1);
    ASSERT_TRUE(vdtest::waitUntil([&] { return photos.calls && songs.calls; }));
    vdtest::waitForMainQueueDelay(0.1);
    EXPECT_EQ(photos.calls, 1);
    EXPECT_TRUE(photos.onMainThread && songs.onMainThread);
    EXPECT_EQ(photos.objects, (SystemSourceLibrary::MediaObjects{{pictures + "/film.mkv", MediaLibraryFolders::Movie},
                                                                 {pictures + "/photo.jpg", MediaLibraryFolders::Image}}));
    EXPECT_EQ(songs.objects, (SystemSourceLibrary::MediaObjects{{music + "/song.ogg", MediaLibraryFolders::Audio}}));

    QDir(pictures).removeRecursively();
    Load none;
    load(SystemSourceLibrary::kPhotoLibrary, none);
    ASSERT_TRUE(vdtest::waitUntil([&] { return none.calls == 1; }));
    EXPECT_TRUE(none.objects.isEmpty());
}
