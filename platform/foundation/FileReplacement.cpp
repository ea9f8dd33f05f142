#include "platform/foundation/FileReplacement.h"

#include "platform/foundation/Logging.h"

#include <QFile>
#include <QFileInfo>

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

// The cross-file-system path: a complete copy beside the target, on disk,
// renamed over the target. On failure the copy is removed again.
std::optional<Error> copyOver(const QString& replacement, const struct stat& source, const QString& target)
{
    const Descriptor in(::open(QFile::encodeName(replacement).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.isOpen()) {
        const int code = errno;
        return failure(code, QStringLiteral("cannot read %1").arg(replacement));
    }
    const QString folder = QFileInfo(target).absolutePath();
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.replacing-XXXXXX"));
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out.isOpen()) {
        const int code = errno;
        return failure(code, QStringLiteral("cannot create a temporary file in %1").arg(folder));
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
    if (!error && ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        const int code = errno;
        error = failure(code, QStringLiteral("cannot move %1 to %2").arg(temporaryName, target));
    }
    if (error)
        ::unlink(temporary.constData());
    return error;
}

} // namespace

std::optional<Error> replaceFile(const QString& replacement, const QString& target)
{
    const QByteArray from = QFile::encodeName(replacement);
    struct stat source = {};
    if (::stat(from.constData(), &source) != 0) {
        const int code = errno;
        return failure(code, QStringLiteral("cannot read %1").arg(replacement));
    }
    if (!S_ISREG(source.st_mode))
        return failure(S_ISDIR(source.st_mode) ? EISDIR : EINVAL,
                       QStringLiteral("cannot move %1, it is not a regular file").arg(replacement));

    if (::rename(from.constData(), QFile::encodeName(target).constData()) == 0)
        return std::nullopt;
    if (errno != EXDEV) {
        const int code = errno;
        return failure(code, QStringLiteral("cannot move %1 to %2").arg(replacement, target));
    }

    if (auto error = copyOver(replacement, source, target))
        return error;
    if (::unlink(from.constData()) != 0) {
        const int code = errno;
        qCWarning(lcFoundation).noquote()
            << target << "replaced, but cannot remove" << replacement << "-" << reasonText(code);
    }
    return std::nullopt;
}

} // namespace platform
