#include "platform/foundation/FileReplacement.h"

#include "support/Files.h"
#include "support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>

using platform::replaceFile;

namespace {

struct stat statusOf(const QString& path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Every entry below `root` with its content, hidden ones included, so that a
// lost file, a changed one and a leftover temporary copy all show.
std::map<std::string, std::string> snapshot(const QString& root)
{
    std::map<std::string, std::string> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries[QDir(root).relativeFilePath(path).toStdString()] =
            it.fileInfo().isDir() ? "<folder>" : vdtest::readFile(path).toStdString();
    }
    return entries;
}

std::string reasonText(int code)
{
    return std::generic_category().message(code);
}

// While it lives, this thread's file accesses are checked as those of an
// unprivileged user. Root passes every permission check, so without this a
// read-only folder would not refuse the tests, which run as root here. A
// tester who is not root stays who they are: the bits refuse them already.
class UnprivilegedFileAccess
{
public:
    UnprivilegedFileAccess() : m_previous(::setfsuid(kNobody)) {}
    ~UnprivilegedFileAccess() { ::setfsuid(m_previous); }
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    int m_previous;
};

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

TEST_P(FileReplacement, MovesTheReplacementIntoPlace)
{
    // More than one copy chunk, and not a whole number of them.
    QByteArray content(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 % 251);
    const QString target = targets + QStringLiteral("/movie.mp4");
    const QString replacement = replacements + QStringLiteral("/movie.part");
    constexpr time_t kModified = 1700000000;

    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "over an existing file" : "where there was none");
        if (targetExists)
            ASSERT_TRUE(vdtest::writeFile(target, "old"));
        else
            ASSERT_TRUE(!QFile::exists(target) || QFile::remove(target));
        ASSERT_TRUE(vdtest::writeFile(replacement, content));
        ASSERT_EQ(::chmod(QFile::encodeName(replacement).constData(), 0640), 0);
        const struct timespec times[2] = {{kModified, 0}, {kModified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(replacement).constData(), times, 0), 0);
        const ino_t inode = statusOf(replacement).st_ino;

        const auto error = replaceFile(replacement, target);

        ASSERT_FALSE(error) << error->message().toStdString();
        EXPECT_EQ(vdtest::readFile(target), content);
        EXPECT_FALSE(QFile::exists(replacement));
        EXPECT_EQ(statusOf(target).st_mode & 07777, 0640u);
        EXPECT_EQ(statusOf(target).st_mtim.tv_sec, kModified);
        if (GetParam() == Placement::SameFileSystem) {
            EXPECT_EQ(statusOf(target).st_ino, inode) << "renamed, not copied";
        }
        EXPECT_EQ(QDir(targets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("movie.mp4")});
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
        {"target is a folder", replacement, targets + QStringLiteral("/folder"), EISDIR},
        {"target folder does not exist", replacement, targets + QStringLiteral("/missing/new.mov"), ENOENT},
    };
    ASSERT_TRUE(vdtest::writeFile(replacement, "new"));
    ASSERT_TRUE(vdtest::writeFile(existing, "old"));
    ASSERT_TRUE(QDir().mkpath(targets + QStringLiteral("/folder")));
    ASSERT_TRUE(vdtest::writeFile(targets + QStringLiteral("/folder/inside.mov"), "old inside"));
    const auto targetsBefore = snapshot(targets);
    const auto replacementsBefore = snapshot(replacements);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = replaceFile(c.replacement, c.target);

        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, platform::kFileReplacementErrorDomain);
        EXPECT_EQ(error->code, c.code) << error->message().toStdString();
        EXPECT_TRUE(error->message().contains(QString::fromStdString(reasonText(c.code))))
            << error->message().toStdString();
        EXPECT_EQ(snapshot(targets), targetsBefore);
        EXPECT_EQ(snapshot(replacements), replacementsBefore);
    }
}

TEST_P(FileReplacement, ReadOnlyFolderRefusesAnUnprivilegedUser)
{
    const QString folder = targets + QStringLiteral("/read-only");
    const QString target = folder + QStringLiteral("/movie.mov");
    const QString replacement = replacements + QStringLiteral("/movie.part");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(vdtest::writeFile(target, "old"));
    ASSERT_TRUE(vdtest::writeFile(replacement, "new"));
    // The unprivileged user may pass through the home and take the replacement
    // away; only the target's folder refuses.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(targets).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(replacements).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(replacement).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const auto targetsBefore = snapshot(targets);
    const auto replacementsBefore = snapshot(replacements);

    std::optional<platform::Error> error;
    {
        UnprivilegedFileAccess unprivileged;
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            GTEST_SKIP() << "the read-only folder accepts new files: file accesses keep privileges here";
        }
        error = replaceFile(replacement, target);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, EACCES) << error->message().toStdString();
    EXPECT_TRUE(error->message().contains(QString::fromStdString(reasonText(EACCES))));
    EXPECT_EQ(snapshot(targets), targetsBefore);
    EXPECT_EQ(snapshot(replacements), replacementsBefore);
}

INSTANTIATE_TEST_SUITE_P(Placements, FileReplacement,
                         ::testing::Values(Placement::SameFileSystem, Placement::OtherFileSystem),
                         ::testing::PrintToStringParamName());
