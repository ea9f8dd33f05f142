#include "platform/foundation/UserFolders.h"

#include "support/Files.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

TEST_F(UserFoldersTest, TemporaryFolderIsPrivateToTheUser)
{
    const QFileInfo info(userFolder(UserFolder::Temporary));
    ASSERT_TRUE(info.isDir());
    EXPECT_TRUE(info.absoluteFilePath().startsWith(home.filePath("tmp")));
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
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
