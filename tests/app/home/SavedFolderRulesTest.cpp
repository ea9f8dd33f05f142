#include "app/home/SavedFolderRules.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using platform::VolumeFacts;

TEST(SavedFolderRules, FoldersInsideTheVideosFolderShowWithoutTheirLeadingSlash)
{
    const QString movies = QStringLiteral("/home/ann/Videos");
    const struct
    {
        const char* folder;
        const char* shown;
    } cases[] = {
        {"/home/ann/Videos/Vidlark Dedudo/Record/Video", "home/ann/Videos/Vidlark Dedudo/Record/Video"},
        {"/home/ann/Videos", "home/ann/Videos"},
        {"/home/ann/Videos/", "home/ann/Videos/"},
        // Only whole components count: a sibling that starts alike is elsewhere.
        {"/home/ann/Videos2/Record", "/home/ann/Videos2/Record"},
        {"/home/ann/Videos/../Music", "/home/ann/Videos/../Music"},
        {"/home/ann/Documents/Record", "/home/ann/Documents/Record"},
        {"/media/ann/USB STICK/Record", "/media/ann/USB STICK/Record"},
        {"/srv/home/ann/Videos/Record", "/srv/home/ann/Videos/Record"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(savedFolderDisplayText(QString::fromUtf8(c.folder), movies), QString::fromUtf8(c.shown));
    }
    // A videos folder given with a trailing slash, or outside the home folder.
    EXPECT_EQ(savedFolderDisplayText(QStringLiteral("/home/ann/Videos/a"), QStringLiteral("/home/ann/Videos/")),
              QStringLiteral("home/ann/Videos/a"));
    EXPECT_EQ(savedFolderDisplayText(QStringLiteral("/data/films/a"), QStringLiteral("/data/films")),
              QStringLiteral("data/films/a"));
    EXPECT_EQ(savedFolderDisplayText(QStringLiteral("/a"), QString()), QStringLiteral("/a"));
}

TEST(SavedFolderRules, ReadOnlyRefusesThenFatThenRemovableAsk)
{
    const struct
    {
        VolumeFacts facts;
        SavedFolderCheck check;
    } cases[] = {
        {{true, false, QStringLiteral("ext4")}, SavedFolderCheck::Apply},
        {{false, false, QStringLiteral("ext4")}, SavedFolderCheck::RefuseReadOnly},
        {{false, true, QStringLiteral("vfat")}, SavedFolderCheck::RefuseReadOnly},
        {{true, false, QStringLiteral("vfat")}, SavedFolderCheck::ConfirmFat},
        {{true, true, QStringLiteral("msdos")}, SavedFolderCheck::ConfirmFat},
        {{true, true, QStringLiteral("ext4")}, SavedFolderCheck::ConfirmRemovable},
        {{true, true, QStringLiteral("exfat")}, SavedFolderCheck::ConfirmRemovable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facts.writable << c.facts.removable << c.facts.fileSystemType.toStdString());
        EXPECT_EQ(savedFolderCheck(c.facts), c.check);
    }
}

} // namespace

} // namespace app
