#include "platform/foundation/FileReplacement.h"

#include "support/FolderSnapshot.h"
#include "support/TempHome.h"
#include "support/UnprivilegedFileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

using platform::copyFileReplacing;
using platform::moveFileWithoutReplacing;
using platform::replaceFile;
using platform::ReplacementFile;
using vdtest::folderSnapshot;
using vdtest::readFile;
using vdtest::writeFile;

namespace {

struct stat statusOf(const QString& path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

std::string reasonText(int code)
{
    return std::generic_category().message(code);
}

// A file moved into the target's place, or a copy of it put there.
enum class Operation { Move, Copy };

std::optional<platform::Error> put(Operation operation, const QString& file, const QString& target)
{
    return operation == Operation::Move ? replaceFile(file, target) : copyFileReplacing(file, target);
}

const char* nameOf(Operation operation)
{
    return operation == Operation::Move ? "move" : "copy";
}

enum class Placement { SameFileSystem, OtherFileSystem };

std::ostream& operator<<(std::ostream& out, Placement placement)
{
    return out << (placement == Placement::SameFileSystem ? "SameFileSystem" : "OtherFileSystem");
}

// Targets live in the temporary home; replacements beside them, or on another
// file system (/dev/shm, a RAM file system on most Linux machines).
class FileReplacement : public vdtest::TempHomeTest, public ::testing::WithParamInterface<Placement>
{
protected:
    void SetUp() override
    {
        targets = home.filePath(QStringLiteral("targets"));
        ASSERT_TRUE(QDir().mkpath(targets));
        if (GetParam() == Placement::SameFileSystem) {
            replacements = home.filePath(QStringLiteral("replacements"));
            ASSERT_TRUE(QDir().mkpath(replacements));
            return;
        }
        otherFileSystem.emplace(QStringLiteral("/dev/shm/vd-replacements-XXXXXX"));
        if (!otherFileSystem->isValid())
            GTEST_SKIP() << "no folder can be made in /dev/shm";
        if (statusOf(otherFileSystem->path()).st_dev == statusOf(home.path()).st_dev)
            GTEST_SKIP() << "/dev/shm lies on the same file system as the temporary home";
        replacements = otherFileSystem->path();
    }

    QString targets;
    QString replacements;
    std::optional<QTemporaryDir> otherFileSystem;
};

} // namespace

TEST_P(FileReplacement, PutsTheFileIntoPlace)
{
    // More than one copy chunk, and not a whole number of them.
    QByteArray content(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 % 251);
    const QString target = targets + QStringLiteral("/movie.mp4");
    const QString replacement = replacements + QStringLiteral("/movie.part");
    constexpr time_t kModified = 1700000000;

    for (const Operation operation : {Operation::Move, Operation::Copy}) {
        for (const bool targetExists : {true, false}) {
            SCOPED_TRACE(nameOf(operation));
            SCOPED_TRACE(targetExists ? "over an existing file" : "where there was none");
            if (targetExists)
                ASSERT_TRUE(writeFile(target, "old"));
            else
                ASSERT_TRUE(!QFile::exists(target) || QFile::remove(target));
            ASSERT_TRUE(writeFile(replacement, content));
            ASSERT_EQ(::chmod(QFile::encodeName(replacement).constData(), 0640), 0);
            const struct timespec times[2] = {{kModified, 0}, {kModified, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(replacement).constData(), times, 0), 0);
            const ino_t inode = statusOf(replacement).st_ino;

            const auto error = put(operation, replacement, target);

            ASSERT_FALSE(error) << error->message().toStdString();
            EXPECT_EQ(readFile(target), content);
            EXPECT_EQ(statusOf(target).st_mode & 07777, 0640u);
            EXPECT_EQ(statusOf(target).st_mtim.tv_sec, kModified);
            if (operation == Operation::Copy) {
                EXPECT_EQ(readFile(replacement), content) << "a copy keeps its source";
                EXPECT_NE(statusOf(target).st_ino, inode);
            } else {
                EXPECT_FALSE(QFile::exists(replacement));
                if (GetParam() == Placement::SameFileSystem) {
                    EXPECT_EQ(statusOf(target).st_ino, inode) << "renamed, not copied";
                }
            }
            EXPECT_EQ(QDir(targets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("movie.mp4")});
        }
    }
}

TEST_P(FileReplacement, FailuresLeaveTargetAndReplacementAsTheyWere)
{
    const QString replacement = replacements + QStringLiteral("/new.part");
    const QString existing = targets + QStringLiteral("/existing.mov");
    const struct
    {
        const char* name;
        QString replacement;
        QString target;
        int code;
    } cases[] = {
        {"missing replacement", replacements + QStringLiteral("/nothing.part"), existing, ENOENT},
        {"replacement is a folder", replacements, existing, EISDIR},
        {"target is a folder", replacement, targets + QStringLiteral("/folder"), EISDIR},
        {"target folder does not exist", replacement, targets + QStringLiteral("/missing/new.mov"), ENOENT},
    };
    ASSERT_TRUE(writeFile(replacement, "new"));
    ASSERT_TRUE(writeFile(existing, "old"));
    ASSERT_TRUE(QDir().mkpath(targets + QStringLiteral("/folder")));
    ASSERT_TRUE(writeFile(targets + QStringLiteral("/folder/inside.mov"), "old inside"));
    const auto targetsBefore = folderSnapshot(targets);
    const auto replacementsBefore = folderSnapshot(replacements);

    for (const Operation operation : {Operation::Move, Operation::Copy}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(nameOf(operation));
            SCOPED_TRACE(c.name);
            const auto error = put(operation, c.replacement, c.target);

            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain, platform::kFileReplacementErrorDomain);
            EXPECT_EQ(error->code, c.code) << error->message().toStdString();
            EXPECT_TRUE(error->message().contains(QString::fromStdString(reasonText(c.code))))
                << error->message().toStdString();
            EXPECT_EQ(folderSnapshot(targets), targetsBefore);
            EXPECT_EQ(folderSnapshot(replacements), replacementsBefore);
        }
    }
}

TEST_P(FileReplacement, ReadOnlyFolderRefusesAnUnprivilegedUser)
{
    const QString folder = targets + QStringLiteral("/read-only");
    const QString target = folder + QStringLiteral("/movie.mov");
    const QString replacement = replacements + QStringLiteral("/movie.part");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(target, "old"));
    ASSERT_TRUE(writeFile(replacement, "new"));
    // The unprivileged user may pass through the home and take the replacement
    // away; only the target's folder refuses.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(targets).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(replacements).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(replacement).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const auto targetsBefore = folderSnapshot(targets);
    const auto replacementsBefore = folderSnapshot(replacements);

    std::optional<platform::Error> errors[3];
    {
        vdtest::UnprivilegedFileAccess unprivileged;
        if (!unprivileged.refusesNewFilesIn(folder)) {
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            GTEST_SKIP() << "the read-only folder accepts new files: file accesses keep privileges here";
        }
        errors[0] = put(Operation::Move, replacement, target);
        errors[1] = put(Operation::Copy, replacement, target);
        platform::Error refused;
        if (!ReplacementFile::beside(target, &refused))
            errors[2] = refused;
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    for (const auto& error : errors) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, EACCES) << error->message().toStdString();
        EXPECT_TRUE(error->message().contains(QString::fromStdString(reasonText(EACCES))));
    }
    EXPECT_EQ(folderSnapshot(targets), targetsBefore);
    EXPECT_EQ(folderSnapshot(replacements), replacementsBefore);
}

// A move to a free name arrives whole and leaves no copy behind; a move to a
// taken name changes neither file, on one file system or across two.
TEST_P(FileReplacement, MovingWithoutReplacingNeverTouchesAFileThere)
{
    const QByteArray content(2 * 1024 * 1024 + 5, 'm');
    const QString source = replacements + QStringLiteral("/take.mov");
    const QString target = targets + QStringLiteral("/Vidlark.mov");

    ASSERT_TRUE(writeFile(source, content));
    ASSERT_TRUE(writeFile(target, "older recording"));
    const auto refused = moveFileWithoutReplacing(source, target);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, EEXIST) << refused->message().toStdString();
    EXPECT_EQ(readFile(target), "older recording");
    EXPECT_EQ(readFile(source), content);
    EXPECT_EQ(QDir(targets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Vidlark.mov")});

    ASSERT_TRUE(QFile::remove(target));
    const auto error = moveFileWithoutReplacing(source, target);
    ASSERT_FALSE(error) << error->message().toStdString();
    EXPECT_EQ(readFile(target), content);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(QDir(targets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Vidlark.mov")});
}

INSTANTIATE_TEST_SUITE_P(Placements, FileReplacement,
                         ::testing::Values(Placement::SameFileSystem, Placement::OtherFileSystem),
                         ::testing::PrintToStringParamName());

namespace {

class ReplacementFileTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        folder = home.filePath(QStringLiteral("movies"));
        target = folder + QStringLiteral("/take.mov");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeFile(target, "old"));
    }

    QString folder;
    QString target;
};

} // namespace

TEST_F(ReplacementFileTest, IsWrittenBesideTheTargetAndTakesItsPlaceOnCommit)
{
    auto file = ReplacementFile::beside(target);
    ASSERT_TRUE(file);
    const QString path = file->path();
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1Char('.'))) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).suffix(), QStringLiteral("mov"))
        << "writers that go by the name see the target's";
    EXPECT_EQ(file->target(), target);
    // The permissions of any new file, not those of a private temporary one.
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("plain")), "x"));
    EXPECT_EQ(statusOf(path).st_mode & 07777,
              statusOf(home.filePath(QStringLiteral("plain"))).st_mode & 07777);
    EXPECT_TRUE(readFile(path).isEmpty());

    ASSERT_TRUE(writeFile(path, "new"));
    EXPECT_EQ(readFile(target), "old") << "untouched until the commit";
    const auto error = file->commit();
    ASSERT_FALSE(error) << error->message().toStdString();
    EXPECT_TRUE(file->path().isEmpty());
    file.reset();
    EXPECT_EQ(folderSnapshot(folder), (std::map<std::string, std::string>{{"take.mov", "new"}}));
}

TEST_F(ReplacementFileTest, WhatIsNotPutInPlaceGoesAway)
{
    const auto before = folderSnapshot(folder);
    {
        auto abandoned = ReplacementFile::beside(target);
        ASSERT_TRUE(abandoned);
        ASSERT_TRUE(writeFile(abandoned->path(), "half"));
    }
    EXPECT_EQ(folderSnapshot(folder), before);

    // Moves hand the file over; an object that is given another drops its own.
    auto first = ReplacementFile::beside(target);
    auto second = ReplacementFile::beside(target);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->path(), second->path());
    const QString firstPath = first->path();
    ReplacementFile moved(std::move(*first));
    first.reset();
    EXPECT_TRUE(QFile::exists(firstPath));
    EXPECT_EQ(moved.path(), firstPath);
    moved = std::move(*second);
    EXPECT_FALSE(QFile::exists(firstPath));
    second.reset();
    EXPECT_TRUE(QFile::exists(moved.path()));

    // A commit that fails keeps the target, and the file until the object goes.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/folder.mov")));
    auto blocked = ReplacementFile::beside(folder + QStringLiteral("/folder.mov"));
    ASSERT_TRUE(blocked);
    const QString blockedPath = blocked->path();
    ASSERT_TRUE(writeFile(blockedPath, "new"));
    const auto error = blocked->commit();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, EISDIR);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/folder.mov")).isDir());
    EXPECT_EQ(readFile(blockedPath), "new");
    blocked.reset();
    EXPECT_FALSE(QFile::exists(blockedPath));

    platform::Error refused;
    EXPECT_FALSE(ReplacementFile::beside(folder + QStringLiteral("/missing/take.mov"), &refused));
    EXPECT_EQ(refused.code, ENOENT) << refused.message().toStdString();
}

TEST_F(ReplacementFileTest, WritingReplacesTheTargetOnlyWhenTheWriterSucceeds)
{
    using platform::writeReplacing;
    using Result = std::optional<platform::Error>;
    const auto before = folderSnapshot(folder);
    const platform::Error writerError =
        platform::Error::make(QStringLiteral("Writer"), 7, QStringLiteral("full"));
    QString written;
    auto error = writeReplacing(target, [&](const QString& path) -> Result {
        written = path;
        writeFile(path, "half");
        return writerError;
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, writerError);
    EXPECT_EQ(QFileInfo(written).absolutePath(), folder);
    EXPECT_EQ(folderSnapshot(folder), before);

    bool called = false;
    error = writeReplacing(folder + QStringLiteral("/missing/take.mov"), [&](const QString&) -> Result {
        called = true;
        return std::nullopt;
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ENOENT);
    EXPECT_FALSE(called) << "no file to write";

    error = writeReplacing(target, [&](const QString& path) -> Result {
        EXPECT_TRUE(writeFile(path, "new"));
        return std::nullopt;
    });
    ASSERT_FALSE(error) << error->message().toStdString();
    EXPECT_EQ(folderSnapshot(folder), (std::map<std::string, std::string>{{"take.mov", "new"}}));
}
