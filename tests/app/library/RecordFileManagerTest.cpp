#include "app/library/RecordFileManager.h"

#include "platform/foundation/FileTimes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include "support/ChildTestRun.h"
#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/TempHome.h"
#include "support/UnprivilegedFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace app {

namespace {

class RecordFileManagerTest : public vdtest::TempHomeTest
{
protected:
    RecordFileManager& manager = RecordFileManager::manager();
    int posts = 0;
    platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        RecordFileManager::kRecordFilesUpdatedNoti, nullptr, [this](const platform::Notification&) { ++posts; });

    QStringList listedPaths() const
    {
        QStringList paths;
        for (const RecordFilePtr& file : RecordFileManager::manager().recordFiles())
            paths.append(file->filePath());
        return paths;
    }

    QVariantList stored() const
    {
        return platform::UserDefaults::standardUserDefaults().arrayForKey(RecordFileManager::kRecordFilesSavedKey);
    }

    // A file that is no media: it lists with the length "0".
    QString plainFile(const QString& name, const QByteArray& bytes = "not media")
    {
        const QString path = home.filePath(name);
        EXPECT_TRUE(vdtest::writeFile(path, bytes));
        return path;
    }

    static ino_t inode(const QString& path)
    {
        struct stat status = {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
    }
};

struct RenameOutcome
{
    int calls = 0;
    std::optional<platform::Error> error;
    RecordFileManager::RenameCompletion completion()
    {
        return [this](const std::optional<platform::Error>& e) {
            ++calls;
            error = e;
        };
    }
    int code() const { return error ? error->code : 0; }
};

} // namespace

// A movie is listed first with its details as texts, stored whole in the
// defaults file, and its watchers hear of it once. 59.6 s reads "60".
TEST_F(RecordFileManagerTest, ListsARecordingWithItsDetailsAsTexts)
{
    const QString movie = home.filePath(QStringLiteral("Vidlark 2026-12-14_101500.mp4"));
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 59.6, .width = 64, .height = 48, .frameRate = 5}));
    const QString older = plainFile(QStringLiteral("older.m4a"));
    ASSERT_TRUE(manager.addFileWithPath(older));

    ASSERT_TRUE(manager.addFileWithPath(movie));

    EXPECT_EQ(posts, 2);
    EXPECT_EQ(listedPaths(), (QStringList{movie, older}));
    const RecordFile& file = *manager.recordFiles().first();
    EXPECT_EQ(file.fileName(), QStringLiteral("Vidlark 2026-12-14_101500.mp4"));
    EXPECT_EQ(file.fileLength(), QStringLiteral("60"));
    EXPECT_EQ(file.fileSize(), QString::number(QFileInfo(movie).size()));
    EXPECT_EQ(file.fileDateStr(), platform::fileCreationDate(movie).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_FALSE(file.isMissing());
    EXPECT_EQ(manager.recordFiles().last()->fileLength(), QStringLiteral("0")) << "no media, no length";

    ASSERT_EQ(stored().size(), 2);
    const QVariantMap dict = stored().first().toMap();
    EXPECT_EQ(dict, file.saveDict());
    EXPECT_EQ(dict.keys(), (QStringList{RecordFile::kFileDateKey, RecordFile::kFileLengthKey, RecordFile::kFileNameKey,
                                        RecordFile::kFilePathKey, RecordFile::kFileSizeKey}));
    for (const QVariant& value : dict)
        EXPECT_EQ(value.typeId(), QMetaType::QString);
}

// A path listed already keeps its place without a twin and tells no one;
// no file, a folder or no path at all changes nothing.
TEST_F(RecordFileManagerTest, AddsEachPathOnceAndOnlyFiles)
{
    const QString first = plainFile(QStringLiteral("first.mov"));
    const QString second = plainFile(QStringLiteral("second.mov"));
    ASSERT_TRUE(manager.addFileWithPath(first));
    ASSERT_TRUE(manager.addFileWithPath(second));
    ASSERT_EQ(posts, 2);

    EXPECT_FALSE(manager.addFileWithPath(first));
    EXPECT_FALSE(manager.addFileWithPath(home.filePath(QStringLiteral("gone.mp4"))));
    EXPECT_FALSE(manager.addFileWithPath(home.path()));
    EXPECT_FALSE(manager.addFileWithPath(QString()));

    EXPECT_EQ(listedPaths(), (QStringList{second, first}));
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(stored().size(), 2);
}

// Sizes past 32 bits are written out whole.
TEST_F(RecordFileManagerTest, WritesLargeSizesWhole)
{
    const QString big = home.filePath(QStringLiteral("big.mov"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(2147483648))); // sparse: no disk space taken
    file.close();

    ASSERT_TRUE(manager.addFileWithPath(big));
    EXPECT_EQ(manager.recordFiles().first()->fileSize(), QStringLiteral("2147483648"));
}

// A stored list with damaged entries loads the rest, in order; missing
// details take their load values and keep them when saved again; files gone
// meanwhile load marked missing. A later start reads back what was saved.
TEST_F(RecordFileManagerTest, LoadsWhatItCanOfAStoredList)
{
    const QString present = plainFile(QStringLiteral("present.mp4"));
    const QString gone = home.filePath(QStringLiteral("gone.mp4"));
    const QVariantMap undated{{RecordFile::kFilePathKey, present},
                              {RecordFile::kFileNameKey, QStringLiteral("present.mp4")},
                              {RecordFile::kFileLengthKey, 61}};
    const QVariantMap vanished{{RecordFile::kFilePathKey, gone}, {RecordFile::kFileDateKey, QStringLiteral("2026-01-02 03:04:05")}};
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantList{QStringLiteral("not a dictionary"), undated, QVariantMap{},
                                    QVariantMap{{RecordFile::kFilePathKey, present}}, 42, vanished},
                       RecordFileManager::kRecordFilesSavedKey);
    ASSERT_TRUE(defaults.synchronize());
    platform::UserDefaults::resetStandardUserDefaults();

    RecordFileManager& loaded = RecordFileManager::manager();
    ASSERT_EQ(listedPaths(), (QStringList{present, gone}));
    const RecordFile& first = *loaded.recordFiles()[0];
    EXPECT_EQ(first.fileDateStr(), RecordFile::kUnknownDate);
    EXPECT_EQ(first.fileLength(), QStringLiteral("61"));
    EXPECT_EQ(first.fileSize(), QString());
    EXPECT_FALSE(first.isMissing());
    EXPECT_TRUE(loaded.recordFiles()[1]->isMissing());
    EXPECT_EQ(loaded.recordFiles()[1]->fileName(), QString());
    EXPECT_EQ(posts, 0);

    loaded.saveData();
    platform::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(stored(), (QVariantList{first.saveDict(), loaded.recordFiles()[1]->saveDict()}));
    EXPECT_EQ(stored()[0].toMap().value(RecordFile::kFileDateKey), RecordFile::kUnknownDate);
    EXPECT_EQ(stored()[1].toMap().value(RecordFile::kFileSizeKey), QStringLiteral(""));
}

// Removing deletes the listed file for good and drops its entry; an unknown
// path deletes nothing, yet the list is saved and announced all the same.
TEST_F(RecordFileManagerTest, RemovesTheFileAndItsEntry)
{
    const QString kept = plainFile(QStringLiteral("kept.mp4"));
    const QString dropped = plainFile(QStringLiteral("dropped.mp4"));
    const QString unlisted = plainFile(QStringLiteral("unlisted.mp4"));
    ASSERT_TRUE(manager.addFileWithPath(kept));
    ASSERT_TRUE(manager.addFileWithPath(dropped));
    posts = 0;

    manager.removeFileWithPath(unlisted);
    EXPECT_TRUE(QFileInfo::exists(unlisted));
    EXPECT_EQ(listedPaths(), (QStringList{dropped, kept}));
    EXPECT_EQ(posts, 1);

    manager.removeFileWithPath(dropped);
    EXPECT_FALSE(QFileInfo::exists(dropped));
    EXPECT_EQ(listedPaths(), QStringList{kept});
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(posts, 2);
}

// Re-measuring keeps a new length only past 1 s; size and date never move.
TEST_F(RecordFileManagerTest, KeepsAReMeasuredLengthOnlyPastOneSecond)
{
    const QString shortMovie = home.filePath(QStringLiteral("short.mp4"));
    const QString longMovie = home.filePath(QStringLiteral("long.mp4"));
    ASSERT_TRUE(vdtest::makeMedia(shortMovie, {.seconds = 0.8, .width = 64, .height = 48}));
    ASSERT_TRUE(vdtest::makeMedia(longMovie, {.seconds = 2.0, .width = 64, .height = 48}));
    ASSERT_TRUE(manager.addFileWithPath(shortMovie));
    ASSERT_TRUE(manager.addFileWithPath(longMovie));
    for (const RecordFilePtr& file : manager.recordFiles()) {
        file->setFileLength(QStringLiteral("0"));
        file->setFileSize(QStringLiteral("7"));
    }
    posts = 0;

    manager.updateFileWithPath(shortMovie);
    EXPECT_EQ(manager.fileWithPath(shortMovie)->fileLength(), QStringLiteral("0"));
    EXPECT_EQ(posts, 0);

    manager.updateFileWithPath(longMovie);
    EXPECT_EQ(manager.fileWithPath(longMovie)->fileLength(), QStringLiteral("2"));
    EXPECT_EQ(manager.fileWithPath(longMovie)->fileSize(), QStringLiteral("7"));
    EXPECT_EQ(stored()[0].toMap().value(RecordFile::kFileLengthKey), QStringLiteral("2"));
    EXPECT_EQ(posts, 1);
}

// A rename moves the very file in its folder; the entry follows with its
// first details; nothing is announced.
TEST_F(RecordFileManagerTest, RenamesTheFileInPlace)
{
    const QString old = plainFile(QStringLiteral("old.mp4"));
    ASSERT_TRUE(manager.addFileWithPath(old));
    const RecordFilePtr entry = manager.recordFiles().first();
    entry->setFileLength(QStringLiteral("12"));
    const QVariantMap before = entry->saveDict();
    const ino_t inodeBefore = inode(old);
    posts = 0;

    RenameOutcome outcome;
    manager.updateFileWithPath(old, QStringLiteral("new name.mp4"), outcome.completion());

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.error.has_value());
    const QString renamed = home.filePath(QStringLiteral("new name.mp4"));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_EQ(inode(renamed), inodeBefore) << "moved, not copied";
    EXPECT_EQ(entry->filePath(), renamed);
    EXPECT_EQ(entry->fileName(), QStringLiteral("new name.mp4"));
    for (const QString& key : {RecordFile::kFileLengthKey, RecordFile::kFileSizeKey, RecordFile::kFileDateKey})
        EXPECT_EQ(entry->saveDict().value(key), before.value(key)) << key.toStdString();
    EXPECT_EQ(stored()[0].toMap().value(RecordFile::kFilePathKey), renamed);
    EXPECT_EQ(posts, 0);
}

// Every refused rename leaves files and list as they were and says why,
// through the completion, once.
TEST_F(RecordFileManagerTest, RefusedRenamesChangeNothing)
{
    const QString file = plainFile(QStringLiteral("clip.mp4"), "clip");
    const QString other = plainFile(QStringLiteral("other.mp4"), "other");
    const QString listedGone = plainFile(QStringLiteral("listed.mp4"));
    ASSERT_TRUE(manager.addFileWithPath(listedGone));
    ASSERT_TRUE(manager.addFileWithPath(file));
    ASSERT_TRUE(QFile::remove(listedGone));
    const QStringList listed = listedPaths();

    const struct
    {
        QString name;
        int code;
    } cases[] = {
        {QStringLiteral("other.mp4"), RecordFileManager::kRenameFileExists},
        {QStringLiteral("listed.mp4"), RecordFileManager::kRenameFileExists},
        {QStringLiteral("sub/clip.mp4"), RecordFileManager::kRenameInvalidName},
        {QStringLiteral(".."), RecordFileManager::kRenameInvalidName},
        {QStringLiteral("."), RecordFileManager::kRenameInvalidName},
        {QString(), RecordFileManager::kRenameInvalidName},
        {QStringLiteral("a:b.mp4"), RecordFileManager::kRenameInvalidName},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b.mp4"), RecordFileManager::kRenameInvalidName},
        {QString(300, QLatin1Char('x')), RecordFileManager::kRenameInvalidName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        RenameOutcome outcome;
        manager.updateFileWithPath(file, c.name, outcome.completion());
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.code(), c.code);
        EXPECT_EQ(vdtest::readFile(file), QByteArray("clip"));
        EXPECT_EQ(vdtest::readFile(other), QByteArray("other"));
        EXPECT_EQ(listedPaths(), listed);
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2);
}

// A file gone behind the program's back cannot be renamed, and its entry
// turns missing; a folder that may not be written refuses with 513.
TEST_F(RecordFileManagerTest, RenameReportsVanishedFilesAndRefusedFolders)
{
    const QString vanished = plainFile(QStringLiteral("vanished.mp4"));
    ASSERT_TRUE(manager.addFileWithPath(vanished));
    ASSERT_TRUE(QFile::remove(vanished));
    RenameOutcome gone;
    manager.updateFileWithPath(vanished, QStringLiteral("back.mp4"), gone.completion());
    EXPECT_EQ(gone.code(), RecordFileManager::kRenameNoSuchFile);
    EXPECT_TRUE(manager.fileWithPath(vanished)->isMissing());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("back.mp4"))));

    const QString folder = home.filePath(QStringLiteral("locked"));
    const QString locked = folder + QStringLiteral("/locked.mp4");
    ASSERT_TRUE(vdtest::writeFile(locked, "locked"));
    ASSERT_TRUE(manager.addFileWithPath(locked));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    RenameOutcome refused;
    {
        vdtest::UnprivilegedFileAccess unprivileged;
        if (!unprivileged.refusesNewFilesIn(folder))
            GTEST_SKIP() << "this container lets anyone write anywhere";
        manager.updateFileWithPath(locked, QStringLiteral("free.mp4"), refused.completion());
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(refused.calls, 1);
    EXPECT_EQ(refused.code(), RecordFileManager::kRenameNoPermission);
    EXPECT_TRUE(QFileInfo::exists(locked));
    EXPECT_EQ(manager.recordFiles().first()->filePath(), locked);
}

// Files deleted or renamed by others stay listed, marked missing, and come
// back when the file does; looking again reports only real changes.
TEST_F(RecordFileManagerTest, MarksFilesGoneBehindItsBack)
{
    const QString deleted = plainFile(QStringLiteral("deleted.mp4"));
    const QString moved = plainFile(QStringLiteral("moved.mp4"));
    const QString stays = plainFile(QStringLiteral("stays.mp4"));
    for (const QString& path : {deleted, moved, stays})
        ASSERT_TRUE(manager.addFileWithPath(path));
    EXPECT_FALSE(manager.checkFiles());

    ASSERT_TRUE(QFile::remove(deleted));
    ASSERT_TRUE(QFile::rename(moved, home.filePath(QStringLiteral("elsewhere.mp4"))));
    EXPECT_TRUE(manager.checkFiles());
    EXPECT_FALSE(manager.checkFiles());
    EXPECT_EQ(listedPaths(), (QStringList{stays, moved, deleted}));
    EXPECT_TRUE(manager.fileWithPath(deleted)->isMissing());
    EXPECT_TRUE(manager.fileWithPath(moved)->isMissing());
    EXPECT_FALSE(manager.fileWithPath(stays)->isMissing());

    ASSERT_TRUE(QFile::rename(home.filePath(QStringLiteral("elsewhere.mp4")), moved));
    EXPECT_TRUE(manager.checkFiles());
    EXPECT_FALSE(manager.fileWithPath(moved)->isMissing());
}

namespace {
constexpr const char* kListReaderOrder = "VD_RECORD_LIST_READER";
}

// Run by the next test as a second process: reports the list it reads.
TEST(RecordFileManagerChild, ReportsTheList)
{
    if (qEnvironmentVariableIsEmpty(kListReaderOrder))
        GTEST_SKIP() << "runs only as the child process of the list tests";
    QStringList fields;
    for (const RecordFilePtr& file : RecordFileManager::manager().recordFiles())
        fields.append(file->fileName() + QLatin1Char('=') + file->fileLength() + QLatin1Char('|') +
                      file->fileDateStr());
    vdtest::ChildTestRun::reportToParent(QStringLiteral("list"), fields);
}

TEST_F(RecordFileManagerTest, AnotherProcessReadsTheSameList)
{
    const QString first = plainFile(QStringLiteral("first.mp4"));
    const QString second = plainFile(QStringLiteral("second.mp4"));
    ASSERT_TRUE(manager.addFileWithPath(first));
    ASSERT_TRUE(manager.addFileWithPath(second));
    manager.fileWithPath(first)->setFileDateStr(QString());
    manager.saveData();

    vdtest::ChildTestRun child(QStringLiteral("RecordFileManagerChild.ReportsTheList"), kListReaderOrder,
                               QStringLiteral("read"));
    const auto list = child.waitForReport(QStringLiteral("list"), 30000);
    ASSERT_TRUE(list.has_value()) << child.output();
    const QString secondDate = manager.fileWithPath(second)->fileDateStr();
    EXPECT_EQ(*list, (QMap<QString, QString>{{QStringLiteral("second.mp4"), QStringLiteral("0|") + secondDate},
                                            {QStringLiteral("first.mp4"), QStringLiteral("0|")}}));
}

} // namespace app
