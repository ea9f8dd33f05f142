#pragma once

#include <QFile>
#include <QString>

#include <sys/fsuid.h>

namespace vdtest {

// While it lives, the file accesses of the thread that made it are checked as
// those of an unprivileged user; other threads keep theirs. Root passes every
// permission check, so without this a read-only folder would not refuse tests
// that run as root. A tester who is not root stays who they are: the
// permission bits refuse them already.
class UnprivilegedFileAccess
{
public:
    UnprivilegedFileAccess() : m_previous(::setfsuid(kNobody)) {}
    ~UnprivilegedFileAccess() { ::setfsuid(m_previous); }
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

    // False when a new file can be made in `folder` all the same (some
    // containers keep the privileges): a test then has nothing to show.
    bool refusesNewFilesIn(const QString& folder) const
    {
        QFile probe(folder + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    static constexpr uid_t kNobody = 65534;
    int m_previous;
};

} // namespace vdtest
