#include "engine/model/QVProjectManager.h"

#include "engine/model/QVSource.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserFolders.h"

#include "support/Files.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace engine;

namespace {

class QVProjectManagerTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        root = home.filePath("Projects");
        manager.setProjectDirectory(root);
    }

    QString folder(const QString& name) const { return QDir(root).filePath(name); }

    // Sets an entry's modification time, seconds since 1970.
    static void touch(const QString& path, qint64 seconds)
    {
        utimbuf times{time_t(seconds), time_t(seconds)};
        ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
    }

    static QString storedName(const QString& folder)
    {
        return platform::PropertyList::read(QDir(folder).filePath("data.plist"))
            .toMap()
            .value("projectName")
            .toString();
    }

    QString root;
    QVProjectManager manager;
};

} // namespace

TEST_F(QVProjectManagerTest, StartsWithTheDataFolderRoot)
{
    QVProjectManager fresh;
    const QString expected = QDir(platform::userFolder(platform::UserFolder::Library)).filePath("video");
    EXPECT_EQ(fresh.projectDirectory(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_TRUE(fresh.projectPaths().isEmpty());
}

TEST_F(QVProjectManagerTest, CreatesNumberedFolders)
{
    for (const char* expected : {"A", "A_2", "A_3"}) {
        const auto project = manager.createProjectWithName("A");
        ASSERT_TRUE(project);
        EXPECT_EQ(project->projectPath(), folder(expected));
        EXPECT_EQ(project->projectName(), expected);
        EXPECT_EQ(storedName(folder(expected)), expected);
    }
    EXPECT_EQ(manager.importProjectWithPath("/media/clip.mov")->projectName(), "clip");
    // Names that are not one path component are refused.
    for (const char* name : {"", "..", "a/b", "../escape", "."})
        EXPECT_FALSE(manager.createProjectWithName(name)) << name;
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath("../escape")));
}

TEST_F(QVProjectManagerTest, ListsProjectFoldersNewestFirst)
{
    manager.createProjectWithName("old");
    manager.createProjectWithName("new");
    ASSERT_TRUE(vdtest::writeFile(folder("legacy/PVProject.plist"), "x"));
    ASSERT_TRUE(vdtest::writeFile(folder("neither/readme.txt"), "x"));
    ASSERT_TRUE(vdtest::writeFile(folder("plain-file"), "x"));
    touch(folder("old"), 1000);
    touch(folder("legacy"), 2000);
    touch(folder("new"), 3000);
    touch(folder("neither"), 4000);
    touch(folder("plain-file"), 5000);

    EXPECT_EQ(manager.fetchProjectPaths(), QStringList({folder("plain-file"), folder("neither"),
                                                        folder("new"), folder("legacy"), folder("old")}));
    EXPECT_EQ(manager.projectPaths(), QStringList({folder("new"), folder("legacy"), folder("old")}));
    EXPECT_EQ(manager.timeOrderProjects(), manager.projectPaths());

    // The legacy folder is listed but does not open.
    QStringList opened;
    for (const auto& project : manager.projectInfos())
        opened << project->projectName();
    EXPECT_EQ(opened, QStringList({"new", "old"}));

    // A fresh manager (as in a fresh process) sees the same list.
    QVProjectManager other;
    other.setProjectDirectory(root);
    EXPECT_EQ(other.projectPaths(), manager.projectPaths());
}

TEST_F(QVProjectManagerTest, RecentProject)
{
    EXPECT_FALSE(manager.fetchRecentChangesProject(false));
    EXPECT_TRUE(manager.projectInfos().isEmpty());
    manager.setProjectDirectory(folder("missing"));
    EXPECT_FALSE(manager.fetchRecentChangesProject(false));
    EXPECT_TRUE(manager.resetProjectInfos().isEmpty());
    EXPECT_FALSE(QVProjectManager::listFilesInDirectoryAtPath(folder("missing"), false));

    manager.setProjectDirectory(root);
    manager.createProjectWithName("first");
    manager.createProjectWithName("second");
    touch(folder("first"), 5000);
    touch(folder("second"), 1000);
    manager.setRecentChangesProject(manager.createProjectWithName("stored"));
    touch(folder("stored"), 10);
    ASSERT_TRUE(manager.recentChangesProject());
    EXPECT_EQ(manager.recentChangesProject()->projectName(), "first");

    // A legacy folder on top gives no project.
    ASSERT_TRUE(vdtest::writeFile(folder("legacy/PVProject.plist"), "x"));
    touch(folder("legacy"), 9000);
    EXPECT_FALSE(manager.fetchRecentChangesProject(false));
}

TEST_F(QVProjectManagerTest, CurrentProjectOnlyFromTheRoot)
{
    const auto project = manager.createProjectWithName("A");
    const QString outside = home.filePath("elsewhere/B");
    QDir().mkpath(outside);
    QFile::copy(folder("A/data.plist"), QDir(outside).filePath("data.plist"));
    manager.openVideoProjectWithPath(outside);
    EXPECT_FALSE(manager.currentProject());
    manager.openVideoProjectWithPath(folder("A"));
    ASSERT_TRUE(manager.currentProject());
    EXPECT_EQ(manager.currentProject()->projectID(), project->projectID());
}

TEST_F(QVProjectManagerTest, CopiesWithCopyNames)
{
    const auto project = manager.createProjectWithName("A");
    ASSERT_TRUE(vdtest::writeFile(folder("A/music/song.mp3"), "sound"));
    auto source = QVSource::create();
    source->setFilePath(folder("A/music/song.mp3"));
    EXPECT_TRUE(project->appendSource(source));
    source->setProject(project);
    ASSERT_TRUE(project->save());
    ASSERT_TRUE(vdtest::writeFile(folder("A/.CloudServer/state"), "x"));
    QDir().mkpath(folder("A_copy"));
    QDir().mkpath(folder("A_copy2"));
    manager.projectInfos();

    ASSERT_TRUE(manager.copyProjectWithPath("/anywhere/A"));
    EXPECT_TRUE(QFileInfo(folder("A_copy3/music/song.mp3")).isFile());
    EXPECT_FALSE(QFileInfo::exists(folder("A_copy3/.CloudServer")));
    EXPECT_EQ(storedName(folder("A_copy3")), "A_copy3");
    // The copy's media point into the copy.
    const auto copy = QVProject::projectWithFilePath(folder("A_copy3"), false);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->assetClips().size(), 1);
    EXPECT_EQ(copy->assetClips()[0]->filePath(), folder("A_copy3/music/song.mp3"));
    EXPECT_EQ(manager.projectInfos().last()->projectName(), "A_copy3");

    EXPECT_FALSE(manager.copyProjectWithName("missing"));
    EXPECT_FALSE(manager.copyProjectWithName("../A"));
}

TEST_F(QVProjectManagerTest, Renames)
{
    manager.createProjectWithName("A");
    manager.createProjectWithName("B");
    QList<std::pair<bool, QString>> calls;
    const auto record = [&](bool ok, const QString& message) {
        calls.append({ok, message});
    };

    manager.renameProjectWithName("A", "B", record);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], std::make_pair(false, QString("存在相同文件")));
    EXPECT_EQ(storedName(folder("A")), "A");
    EXPECT_EQ(storedName(folder("B")), "B");

    manager.renameProjectWithName("A", "C", record);
    EXPECT_EQ(calls[1], std::make_pair(true, QString()));
    EXPECT_FALSE(QFileInfo::exists(folder("A")));
    EXPECT_EQ(storedName(folder("C")), "C");

    manager.renameProjectWithName("C", "../D", record);
    EXPECT_FALSE(calls[2].first);
    EXPECT_TRUE(QFileInfo::exists(folder("C")));
    manager.renameProjectWithName("missing", "E", record);
    EXPECT_FALSE(calls[3].first);

    // A folder that does not open as a project still moves.
    ASSERT_TRUE(vdtest::writeFile(folder("legacy/PVProject.plist"), "x"));
    manager.renameProjectWithName("legacy", "older", record);
    EXPECT_TRUE(calls[4].first);
    EXPECT_TRUE(QFileInfo(folder("older/PVProject.plist")).isFile());
}

TEST_F(QVProjectManagerTest, DeletesOnlyInsideTheRoot)
{
    manager.createProjectWithName("A");
    manager.createProjectWithName("B");
    ASSERT_EQ(manager.projectInfos().size(), 2);

    EXPECT_TRUE(manager.deleteProjectWithName("A"));
    EXPECT_FALSE(QFileInfo::exists(folder("A")));
    EXPECT_EQ(manager.projectInfos().size(), 1);
    EXPECT_FALSE(manager.deleteProjectWithName("A"));

    const QString outside = home.filePath("keep");
    ASSERT_TRUE(vdtest::writeFile(QDir(outside).filePath("data.plist"), "x"));
    EXPECT_FALSE(manager.deleteProjectWithPath(outside));
    EXPECT_FALSE(manager.deleteProjectWithPath(folder("../keep")));
    EXPECT_FALSE(manager.deleteProjectWithName(".."));
    EXPECT_FALSE(manager.deleteProjectWithPath(root));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(root));

    EXPECT_TRUE(manager.deleteProjectWithPath(folder("B")));
    EXPECT_TRUE(manager.projectInfos().isEmpty());
    EXPECT_TRUE(manager.projectPaths().isEmpty());
}

TEST_F(QVProjectManagerTest, ListingHelpers)
{
    ASSERT_TRUE(vdtest::writeFile(folder("A/x/y.txt"), "x"));
    ASSERT_TRUE(vdtest::writeFile(folder("A/.hidden"), "x"));
    EXPECT_EQ(QVProjectManager::listFilesInDirectoryAtPath(folder("A"), false),
              QStringList({".hidden", "x"}));
    EXPECT_EQ(QVProjectManager::listFilesInDirectoryAtPath(folder("A"), true),
              QStringList({".hidden", "x", "x/y.txt"}));
    EXPECT_TRUE(manager.isSameProjectWithProjectName("A"));
    EXPECT_FALSE(manager.isSameProjectWithProjectName("Z"));
    EXPECT_FALSE(QVProjectManager::copyProjectPath(folder("none"), folder("copy")));
    EXPECT_TRUE(QVProjectManager::copyProjectPath(folder("A"), home.filePath("deep/new/copy")));
    EXPECT_TRUE(QFileInfo(home.filePath("deep/new/copy/x/y.txt")).isFile());
}
