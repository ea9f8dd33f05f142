#include "platform/foundation/InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcInstanceFolder, "vd.foundation.instancefolder")

namespace platform {

namespace {

const QString kSharedLockName = QStringLiteral(".lock");

// Holds the shared folder's lock file for its lifetime: one instance at a
// time makes its folder or looks for abandoned ones.
class SharedFolderLock
{
public:
    explicit SharedFolderLock(const QString& sharedFolder)
        : m_descriptor(::open(QFile::encodeName(QDir(sharedFolder).filePath(kSharedLockName)).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX) != 0) {
            ::close(m_descriptor);
            m_descriptor = -1;
        }
    }
    ~SharedFolderLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    SharedFolderLock(const SharedFolderLock&) = delete;
    SharedFolderLock& operator=(const SharedFolderLock&) = delete;

    bool isHeld() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

// A descriptor of the folder that holds its lock, or -1 when another
// descriptor holds it (or the path is no folder of its own, a link for one).
int lockFolder(const QString& folder)
{
    const int descriptor =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return -1;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Whether the shared folder is a folder of this user's: only then are the
// folders in it ours to remove.
bool isOwnFolder(const QString& folder)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

// Whether `folder` is still the folder the descriptor locks, and not one
// made again at its path after it was removed.
bool isLockedFolder(int descriptor, const QString& folder)
{
    struct stat locked = {};
    struct stat current = {};
    return ::fstat(descriptor, &locked) == 0 &&
           ::lstat(QFile::encodeName(folder).constData(), &current) == 0 && locked.st_dev == current.st_dev &&
           locked.st_ino == current.st_ino;
}

} // namespace

InstanceFolder& InstanceFolder::instance()
{
    static InstanceFolder folder;
    return folder;
}

InstanceFolder::~InstanceFolder()
{
    m_state.with([](State& state) { release(state); });
}

void InstanceFolder::release(State& state)
{
    if (state.lock >= 0)
        ::close(state.lock);
    state.lock = -1;
    state.folder.clear();
}

QString InstanceFolder::pathIn(const QString& sharedFolder)
{
    return m_state.with([&](State& state) -> QString {
        if (state.lock >= 0 && QFileInfo(state.folder).path() == sharedFolder &&
            isLockedFolder(state.lock, state.folder))
            return state.folder;
        release(state);
        // Where nothing can be made, a path inside the shared folder all the
        // same: writes fail there, rather than land somewhere else.
        const QString unusable = QDir(sharedFolder).filePath(QString::number(::getpid()));
        const SharedFolderLock shared(sharedFolder);
        if (!shared.isHeld() || !isOwnFolder(sharedFolder)) {
            qCWarning(lcInstanceFolder) << "cannot use" << sharedFolder;
            return unusable;
        }
        // The process number names the folder for whoever looks in; the
        // random part keeps a later process of the same number apart.
        QByteArray name = QFile::encodeName(unusable + QStringLiteral("-XXXXXX"));
        if (!::mkdtemp(name.data())) {
            qCWarning(lcInstanceFolder) << "cannot make a folder in" << sharedFolder;
            return unusable;
        }
        const QString folder = QFile::decodeName(name);
        state.lock = lockFolder(folder);
        if (state.lock < 0) {
            QDir(folder).removeRecursively();
            return unusable;
        }
        state.folder = folder;
        return folder;
    });
}

void InstanceFolder::removeAbandonedIn(const QString& sharedFolder)
{
    const SharedFolderLock shared(sharedFolder);
    if (!shared.isHeld() || !isOwnFolder(sharedFolder))
        return;
    const QDir folder(sharedFolder);
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString path = folder.filePath(entry);
        const int lock = lockFolder(path);
        if (lock < 0)
            continue;
        if (!QDir(path).removeRecursively())
            qCWarning(lcInstanceFolder) << "cannot remove all of" << path;
        ::close(lock);
    }
}

void InstanceFolder::remove()
{
    m_state.with([](State& state) {
        if (!state.folder.isEmpty())
            QDir(state.folder).removeRecursively();
        release(state);
    });
}

} // namespace platform
