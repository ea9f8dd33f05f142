#include "support/NetworkNamespace.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vdtest {

namespace {

constexpr const char* kRequestVariable = "VD_TEST_NETWORK";
const QByteArray kEnteredPrefix = "entered:";

QString& unavailableReason()
{
    static QString reason = QStringLiteral("the program was not started as a network test "
                                           "(vd_test(... NETWORK), or VD_TEST_NETWORK=own by hand)");
    return reason;
}

// The namespace's identity: the inode of its /proc entry.
ino_t networkNamespaceOf(const QByteArray& procEntry)
{
    struct stat status {};
    return ::stat(procEntry.constData(), &status) == 0 ? status.st_ino : 0;
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Loopback starts down in a new namespace.
QString bringLoopbackUp()
{
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return systemError("cannot open a socket to configure loopback");
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    QString failure;
    if (::ioctl(probe, SIOCGIFFLAGS, &request) < 0)
        failure = systemError("cannot read the flags of loopback");
    else {
        request.ifr_flags = short(request.ifr_flags | IFF_UP);
        if (::ioctl(probe, SIOCSIFFLAGS, &request) < 0)
            failure = systemError("cannot bring loopback up");
    }
    ::close(probe);
    return failure;
}

} // namespace

void enterOwnNetworkNamespace()
{
    const QByteArray request = qgetenv(kRequestVariable);
    if (request.startsWith(kEnteredPrefix)) {
        // A child of a network test: it shares its parent's namespace.
        const ino_t left = ino_t(request.mid(kEnteredPrefix.size()).toULongLong());
        if (left != 0 && networkNamespaceOf("/proc/self/ns/net") != left)
            unavailableReason().clear();
        return;
    }
    if (request != "own")
        return;
    if (threadCount() != 1) {
        std::fprintf(stderr, "network test: threads run before main(); they would stay outside the namespace\n");
        std::exit(EXIT_FAILURE);
    }
    const ino_t outer = networkNamespaceOf("/proc/self/ns/net");
    if (::unshare(CLONE_NEWNET) != 0) {
        unavailableReason() = systemError("cannot make a network namespace of its own (unshare)");
        qputenv(kRequestVariable, "unavailable");
        return;
    }
    qputenv(kRequestVariable, kEnteredPrefix + QByteArray::number(qulonglong(outer)));
    unavailableReason() = bringLoopbackUp();
}

QString ownNetworkNamespaceUnavailable()
{
    return unavailableReason();
}

QStringList threadsOutsideOwnNetworkNamespace(qint64 pid)
{
    const ino_t own = networkNamespaceOf("/proc/self/ns/net");
    QStringList outside;
    const QDir tasks(pid == 0 ? QStringLiteral("/proc/self/task") : QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& thread : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray entry = QFile::encodeName(tasks.filePath(thread));
        const ino_t namespaceOfThread = networkNamespaceOf(entry + "/ns/net");
        // A thread that ended while the list was read has no entry left.
        if (namespaceOfThread == 0 || namespaceOfThread == own)
            continue;
        QFile name(QFile::decodeName(entry + "/comm"));
        name.open(QIODevice::ReadOnly);
        outside << QStringLiteral("%1 (%2)").arg(thread, QString::fromLocal8Bit(name.readAll().trimmed()));
    }
    return outside;
}

void NetworkTest::SetUp()
{
    const QString reason = ownNetworkNamespaceUnavailable();
    if (!reason.isEmpty())
        GTEST_SKIP() << "no network namespace of its own: " << reason.toStdString();
}

void NetworkTest::TearDown()
{
    if (IsSkipped())
        return;
    EXPECT_EQ(threadsOutsideOwnNetworkNamespace().join(QStringLiteral(", ")).toStdString(), "")
        << "threads outside the test's network namespace";
}

} // namespace vdtest
