#include "platform/foundation/UserFolders.h"

#include "support/ChildTestRun.h"
#include "support/Files.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using platform::resolveUserPath;
using platform::UserFolder;
using platform::userFolder;

class UserFoldersTest : public vdtest::TempHomeTest
{
};

TEST_F(UserFoldersTest, FoldersFollowTheXdgEnvironment)
{
    EXPECT_EQ(userFolder(UserFolder::Home), home.path());
    // The program's own folders inside the shared data and cache folders.
    EXPECT_EQ(userFolder(UserFolder::Library), home.filePath(".local/share/Vidlark Dedudo"));
    EXPECT_EQ(userFolder(UserFolder::Caches), home.filePath(".cache/Vidlark Dedudo"));
    EXPECT_EQ(userFolder(UserFolder::Movies), home.filePath("Videos"));
    EXPECT_EQ(userFolder(UserFolder::Downloads), home.filePath("Downloads"));
}

TEST_F(UserFoldersTest, MediaFoldersFollowTheUserDirsFile)
{
    ASSERT_TRUE(
        vdtest::writeFile(home.filePath(".config/user-dirs.dirs"), "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"));
    EXPECT_EQ(userFolder(UserFolder::Movies), home.filePath("Filme"));
}

TEST_F(UserFoldersTest, TemporaryFoldersArePrivateToTheUserAndTheInstance)
{
    const QFileInfo shared(userFolder(UserFolder::UserTemporary));
    const QFileInfo own(userFolder(UserFolder::Temporary));
    for (const QFileInfo& info : {shared, own}) {
        SCOPED_TRACE(info.absoluteFilePath().toStdString());
        ASSERT_TRUE(info.isDir());
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    }
    EXPECT_TRUE(shared.absoluteFilePath().startsWith(home.filePath("tmp")));
    EXPECT_EQ(own.path(), shared.absoluteFilePath());
    EXPECT_EQ(userFolder(UserFolder::Temporary), own.absoluteFilePath()) << "the same one while it lasts";
}

namespace {

constexpr char kInstanceOrderVariable[] = "VD_INSTANCE_FOLDER_ORDER";

} // namespace

// Another instance of the program, as far as temporary files go: it makes
// its folder, puts a file in it, says where, and runs until it is killed.
TEST(InstanceFolderChild, HoldsItsFolderUntilKilled)
{
    if (qEnvironmentVariableIsEmpty(kInstanceOrderVariable))
        GTEST_SKIP() << "run by EachInstanceKeepsItsTemporaryFolderWhileItRuns";
    const QString folder = userFolder(UserFolder::Temporary);
    ASSERT_TRUE(vdtest::writeFile(QDir(folder).filePath("Cache Sources/Thumbs/a/1.00.jpg")));
    vdtest::ChildTestRun::reportToParent("folder", {"path=" + folder});
    for (;;)
        QThread::sleep(1);
}

TEST_F(UserFoldersTest, EachInstanceKeepsItsTemporaryFolderWhileItRuns)
{
    const QDir shared(userFolder(UserFolder::UserTemporary));
    const QString own = userFolder(UserFolder::Temporary);
    ASSERT_TRUE(vdtest::writeFile(QDir(own).filePath("mine.jpg")));
    vdtest::ChildTestRun other(QStringLiteral("InstanceFolderChild.HoldsItsFolderUntilKilled"),
                               kInstanceOrderVariable, QStringLiteral("hold"));
    const auto report = other.waitForReport(QStringLiteral("folder"), 20000);
    ASSERT_TRUE(report) << other.output();
    const QString theirs = report->value(QStringLiteral("path"));
    EXPECT_NE(theirs, own);
    EXPECT_EQ(QFileInfo(theirs).path(), shared.path());
    // Left by an instance that ended long ago, and by one of an older
    // version of the program, which wrote into the shared folder itself.
    ASSERT_TRUE(vdtest::writeFile(shared.filePath("17-abandoned/export/part.mp4")));
    ASSERT_TRUE(vdtest::writeFile(shared.filePath("Cache Sources/Thumbs/b/2.00.jpg")));

    platform::removeAbandonedTemporaryFolders();
    EXPECT_TRUE(QFileInfo::exists(QDir(theirs).filePath("Cache Sources/Thumbs/a/1.00.jpg")))
        << "the other instance runs";
    EXPECT_TRUE(QFileInfo::exists(QDir(own).filePath("mine.jpg")));
    EXPECT_FALSE(QFileInfo::exists(shared.filePath("17-abandoned")));
    EXPECT_FALSE(QFileInfo::exists(shared.filePath("Cache Sources")));

    // Killed, as a crash ends it: the next start takes its folder away.
    other.kill();
    platform::removeAbandonedTemporaryFolders();
    EXPECT_FALSE(QFileInfo::exists(theirs));
    EXPECT_TRUE(QFileInfo::exists(QDir(own).filePath("mine.jpg")));

    // At quit this instance's goes; what asks for one after that gets a new
    // one.
    platform::removeTemporaryFolder();
    EXPECT_FALSE(QFileInfo::exists(own));
    const QString next = userFolder(UserFolder::Temporary);
    EXPECT_NE(next, own);
    EXPECT_TRUE(QFileInfo(next).isDir());

    // Removed by someone else and made again at its path by a writer: no
    // longer the locked one, so it is given up and left to the clean-up.
    ASSERT_TRUE(QDir(next).removeRecursively());
    ASSERT_TRUE(vdtest::writeFile(QDir(next).filePath("stray.jpg")));
    const QString again = userFolder(UserFolder::Temporary);
    EXPECT_NE(again, next);
    platform::removeAbandonedTemporaryFolders();
    EXPECT_FALSE(QFileInfo::exists(next));
    EXPECT_TRUE(QFileInfo(again).isDir());
}

TEST_F(UserFoldersTest, ResolvesHomeRelativePathsKeepingSubfolderNames)
{
    const struct {
        const char* path;
        QString expected;
    } cases[] = {
        {"~/Movies/Vidlark Dedudo/Record/Video", home.filePath("Videos/Vidlark Dedudo/Record/Video")},
        {"~/Music/Vidlark Dedudo", home.filePath("Music/Vidlark Dedudo")},
        {"~/Pictures", home.filePath("Pictures")},
        {"~/Downloads/a.gif", home.filePath("Downloads/a.gif")},
        {"~/Library", home.filePath(".local/share/Vidlark Dedudo")},
        {"~/Library/video/p1", home.filePath(".local/share/Vidlark Dedudo/video/p1")},
        {"~/Library/Caches", home.filePath(".cache/Vidlark Dedudo")},
        {"~/Library/Caches/thumbs", home.filePath(".cache/Vidlark Dedudo/thumbs")},
        {"~/Library/Cachesque", home.filePath(".local/share/Vidlark Dedudo/Cachesque")},
        {"~/Other/x", home.filePath("Other/x")},
        {"~", home.path()},
        {"/abs/path", "/abs/path"},
        {"relative/~/x", "relative/~/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveUserPath(c.path), QDir::cleanPath(c.expected)) << c.path;
}
