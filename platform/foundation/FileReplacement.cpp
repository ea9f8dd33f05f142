#include "platform/foundation/FileReplacement.h"

#include "platform/foundation/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kCopyChunk = 1 << 20;

QString reasonText(int code)
{
    return QString::fromStdString(std::generic_category().message(code));
}

Error failure(int code, const QString& what)
{
    return Error::make(kFileReplacementErrorDomain, code,
                       QStringLiteral("%1: %2").arg(what, reasonText(code)));
}

// Owns a file descriptor; closes it on destruction unless closed before.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Closes now: a write the kernel could not complete may only show here.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

std::optional<Error> copyContents(const Descriptor& from, const Descriptor& to, const QString& fromName,
                                  const QString& toName)
{
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        const ssize_t got = ::read(from.get(), buffer.data(), buffer.size());
        if (got == 0)
            return std::nullopt;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            return failure(code, QStringLiteral("cannot read %1").arg(fromName));
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to.get(), buffer.data() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                const int code = errno;
                return failure(code, QStringLiteral("cannot write %1").arg(toName));
            }
            done += put;
        }
    }
}

// Creates a new file, open for writing, with a fresh hidden name in the
// folder of `target` that keeps its extension; `name` receives the name. As
// open() does: a descriptor, or -1 with errno set. Created the way open()
// creates any file, so it gets the permissions a new file gets.
int createBeside(const QString& target, QByteArray& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr int kAttempts = 100;
    const QFileInfo info(target);
    const QString stem = info.absolutePath() + QStringLiteral("/.replacing-");
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int attempt = 0;; ++attempt) {
        QString random;
        for (int i = 0; i < 6; ++i)
            random += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
        name = QFile::encodeName(stem + random + extension);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt + 1 == kAttempts)
            return fd;
    }
}

Error creationFailure(int code, const QString& target)
{
    return failure(
        code, QStringLiteral("cannot create a temporary file in %1").arg(QFileInfo(target).absolutePath()));
}

// The file at `path` as a regular file, or why it cannot serve as one.
std::optional<Error> statRegularFile(const QString& path, struct stat& status)
{
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        const int code = errno;
        return failure(code, QStringLiteral("cannot read %1").arg(path));
    }
    if (!S_ISREG(status.st_mode))
        return failure(S_ISDIR(status.st_mode) ? EISDIR : EINVAL,
                       QStringLiteral("%1 is not a regular file").arg(path));
    return std::nullopt;
}

// How the finished copy takes the target's name.
enum class Placement { Replacing, NotReplacing };

// Renames `from` to `to`, over a file there or only where there is none.
int renameInto(const QByteArray& from, const QByteArray& to, Placement placement)
{
    if (placement == Placement::Replacing)
        return ::rename(from.constData(), to.constData());
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
}

// A complete copy beside the target, on disk, renamed to the target. On
// failure the copy is removed again.
std::optional<Error> copyOver(const QString& replacement, const struct stat& source, const QString& target,
                              Placement placement = Placement::Replacing)
{
    const Descriptor in(::open(QFile::encodeName(replacement).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.isOpen()) {
        const int code = errno;
        return failure(code, QStringLiteral("cannot read %1").arg(replacement));
    }
    QByteArray temporary;
    Descriptor out(createBeside(target, temporary));
    if (!out.isOpen()) {
        const int code = errno;
        return creationFailure(code, target);
    }
    const QString temporaryName = QFile::decodeName(temporary);

    std::optional<Error> error = copyContents(in, out, replacement, temporaryName);
    if (!error) {
        // Best effort: file systems without Unix permissions (FAT) refuse
        // these, and the content is what matters.
        (void)::fchmod(out.get(), source.st_mode & 07777);
        const struct timespec times[2] = {source.st_atim, source.st_mtim};
        (void)::futimens(out.get(), times);
    }
    if (!error && ::fsync(out.get()) != 0) {
        const int code = errno;
        error = failure(code, QStringLiteral("cannot write %1").arg(temporaryName));
    }
    if (!out.close() && !error) {
        const int code = errno;
        error = failure(code, QStringLiteral("cannot write %1").arg(temporaryName));
    }
    if (!error && renameInto(temporary, QFile::encodeName(target), placement) != 0) {
        const int code = errno;
        error = failure(code, QStringLiteral("cannot move %1 to %2").arg(temporaryName, target));
    }
    if (error)
        ::unlink(temporary.constData());
    return error;
}

// replaceFile and moveFileWithoutReplacing: a rename within one file system,
// else a copy that takes the target's name and then the source's removal.
std::optional<Error> moveFile(const QString& replacement, const QString& target, Placement placement)
{
    const QByteArray from = QFile::encodeName(replacement);
    struct stat source = {};
    if (auto error = statRegularFile(replacement, source))
        return error;

    if (renameInto(from, QFile::encodeName(target), placement) == 0)
        return std::nullopt;
    if (errno != EXDEV) {
        const int code = errno;
        return failure(code, QStringLiteral("cannot move %1 to %2").arg(replacement, target));
    }

    if (auto error = copyOver(replacement, source, target, placement))
        return error;
    if (::unlink(from.constData()) != 0) {
        const int code = errno;
        qCWarning(lcFoundation).noquote()
            << target << "in place, but cannot remove" << replacement << "-" << reasonText(code);
    }
    return std::nullopt;
}

} // namespace

std::optional<Error> replaceFile(const QString& replacement, const QString& target)
{
    return moveFile(replacement, target, Placement::Replacing);
}

std::optional<Error> moveFileWithoutReplacing(const QString& source, const QString& target)
{
    return moveFile(source, target, Placement::NotReplacing);
}

std::optional<Error> copyFileReplacing(const QString& source, const QString& target)
{
    struct stat status = {};
    if (auto error = statRegularFile(source, status))
        return error;
    return copyOver(source, status, target);
}

ReplacementFile::ReplacementFile(QString path, QString target)
    : m_path(std::move(path)), m_target(std::move(target))
{}

std::optional<ReplacementFile> ReplacementFile::beside(const QString& target, Error* error)
{
    QByteArray name;
    const Descriptor file(createBeside(target, name));
    if (!file.isOpen()) {
        const int code = errno;
        setError(error, creationFailure(code, target));
        return std::nullopt;
    }
    return ReplacementFile(QFile::decodeName(name), target);
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : m_path(std::exchange(other.m_path, QString())), m_target(std::move(other.m_target))
{}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept
{
    if (this != &other) {
        discard();
        m_path = std::exchange(other.m_path, QString());
        m_target = std::move(other.m_target);
    }
    return *this;
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

void ReplacementFile::discard()
{
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}

std::optional<Error> ReplacementFile::commit()
{
    // The writer's data may still be in memory only; on disk first, so that a
    // crash just after the rename cannot leave an empty file in the target's
    // place.
    Descriptor file(::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen() || ::fsync(file.get()) != 0 || !file.close()) {
        const int code = errno;
        return failure(code, QStringLiteral("cannot write %1").arg(m_path));
    }
    if (auto error = replaceFile(m_path, m_target))
        return error;
    m_path.clear();
    return std::nullopt;
}

std::optional<Error> writeReplacing(const QString& target,
                                    const std::function<std::optional<Error>(const QString& path)>& write)
{
    Error error;
    auto partial = ReplacementFile::beside(target, &error);
    if (!partial)
        return error;
    if (auto failed = write(partial->path()))
        return failed;
    return partial->commit();
}

} // namespace platform
