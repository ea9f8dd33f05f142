#pragma once

#include <QString>

#include <functional>

namespace platform {

// What the program needs to know of the disk that holds a folder before it
// saves recordings there.
struct VolumeFacts
{
    bool writable = false;
    bool removable = false;
    // As the kernel names it: "ext4", "vfat", "tmpfs", ...
    QString fileSystemType;

    // FAT file systems cannot hold files of 4 GB or more.
    bool isFat() const;

    bool operator==(const VolumeFacts&) const = default;
};

// Looks up the volume facts of a path: writable when the file system is
// mounted read-write and the user may write to the path (access W_OK), the
// file system's type from the mount table, removable when the block device
// behind the mount (or the disk it is a partition of) carries the kernel's
// "removable" flag or hangs off a USB bus. Paths on no block device (tmpfs,
// network shares) are not removable.
//
// Tests substitute the answers with setFacts(). Main thread for the
// substitution; factsForPath() is thread-safe while no substitution changes.
class VolumeInfo
{
public:
    using FactsSource = std::function<VolumeFacts(const QString& path)>;

    // The facts of the path through the substitute when one is set, else
    // from the system.
    static VolumeFacts factsForPath(const QString& path);
    // Replaces the system's answers; an empty function restores them.
    static void setFacts(FactsSource source);

    // The system's answers, whatever is substituted.
    static VolumeFacts systemFactsForPath(const QString& path);
    // Whether the block device file ("/dev/sdb1", or a link to one) is
    // removable according to the sysfs tree under `sysfsRoot`.
    static bool isRemovableDevice(const QString& device, const QString& sysfsRoot = QStringLiteral("/sys"));
};

} // namespace platform
