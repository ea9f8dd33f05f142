#include "app/library/PlayWindow.h"

#include "platform/foundation/PropertyList.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace app {

namespace {

class PlayWindowTest : public vdtest::TempHomeTest
{
protected:
    QString makeFile(const QString& name)
    {
        const QString path = home.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }
};

TEST_F(PlayWindowTest, RecentFilesAreNewestFirstWithoutRepeats)
{
    const QString a = makeFile("a.mp4");
    const QString b = makeFile("b.mov");
    EXPECT_TRUE(PlayWindow::cacheFiles().isEmpty());

    PlayWindow::saveCacheFile(a);
    PlayWindow::saveCacheFile(b);
    PlayWindow::saveCacheFile(a);
    PlayWindow::saveCacheFile(home.filePath("missing.mp4"));
    EXPECT_EQ(PlayWindow::cacheFiles(), QStringList({a, b}));
    EXPECT_EQ(PlayWindow::cacheFilePath(), home.filePath(".local/share/Vidlark Dedudo/OpenInfo.plist"));

    PlayWindow::removeOpenRecentedList();
    EXPECT_TRUE(PlayWindow::cacheFiles().isEmpty());
}

TEST_F(PlayWindowTest, FilesThatAreGoneLeaveTheStoredList)
{
    const QString a = makeFile("a.mp4");
    const QString b = makeFile("b.mp4");
    PlayWindow::saveCacheFile(a);
    PlayWindow::saveCacheFile(b);
    QFile::remove(b);
    EXPECT_EQ(PlayWindow::cacheFiles(), QStringList({a}));
    EXPECT_EQ(platform::PropertyList::read(PlayWindow::cacheFilePath()).toStringList(), QStringList({a}));
}

TEST_F(PlayWindowTest, AnUnreadableListIsEmpty)
{
    QDir().mkpath(QFileInfo(PlayWindow::cacheFilePath()).path());
    QFile file(PlayWindow::cacheFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a property list");
    file.close();
    EXPECT_TRUE(PlayWindow::cacheFiles().isEmpty());
    PlayWindow::saveCacheFile(makeFile("a.mp4"));
    EXPECT_EQ(PlayWindow::cacheFiles().size(), 1);
}

} // namespace

} // namespace app
