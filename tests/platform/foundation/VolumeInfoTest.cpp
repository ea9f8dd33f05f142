#include "platform/foundation/VolumeInfo.h"

#include "support/Files.h"
#include "support/TempHome.h"
#include "support/TmpfsMount.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>

using platform::VolumeFacts;
using platform::VolumeInfo;

namespace {

class VolumeInfoTest : public vdtest::TempHomeTest
{
protected:
    // A block device in a sysfs tree of our own: its folder under `busPath`,
    // linked from class/block as the kernel does; a partition lives in its
    // disk's folder and carries a "partition" file.
    void addDevice(const QString& busPath, const QString& disk, const QString& partition, const char* removable)
    {
        const QString diskFolder = sysfs.filePath(busPath + QStringLiteral("/block/") + disk);
        ASSERT_TRUE(vdtest::writeFile(diskFolder + QStringLiteral("/removable"), removable));
        QString deviceFolder = diskFolder;
        if (!partition.isEmpty()) {
            deviceFolder = diskFolder + QLatin1Char('/') + partition;
            ASSERT_TRUE(vdtest::writeFile(deviceFolder + QStringLiteral("/partition"), "1"));
        }
        const QString name = partition.isEmpty() ? disk : partition;
        ASSERT_TRUE(QDir().mkpath(sysfs.filePath(QStringLiteral("class/block"))));
        ASSERT_TRUE(QFile::link(deviceFolder, sysfs.filePath(QStringLiteral("class/block/") + name)));
    }

    QDir sysfs{home.filePath(QStringLiteral("sys"))};
};

TEST_F(VolumeInfoTest, RemovableComesFromTheDiskFlagOrTheUsbBus)
{
    const QString usb = QStringLiteral("devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0");
    const QString sata = QStringLiteral("devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0");
    const QString card = QStringLiteral("devices/pci0000:00/0000:00:1c.0/mmc_host/mmc0/mmc0:0001");
    addDevice(usb, QStringLiteral("sdb"), QStringLiteral("sdb1"), "0");
    addDevice(sata, QStringLiteral("sda"), QStringLiteral("sda2"), "0");
    addDevice(card, QStringLiteral("mmcblk0"), QStringLiteral("mmcblk0p1"), "1");
    addDevice(sata, QStringLiteral("sdc"), QString(), "1");
    addDevice(QStringLiteral("devices/virtual"), QStringLiteral("usb0x"), QString(), "0");

    const struct
    {
        const char* device;
        bool removable;
    } cases[] = {
        {"/dev/sdb1", true},       // on a USB bus, whatever the flag says
        {"/dev/sda2", false},      // an internal disk's partition
        {"/dev/mmcblk0p1", true},  // its disk carries the flag
        {"/dev/sdc", true},        // a whole disk with the flag
        {"/dev/usb0x", false},     // a name like a bus is not one
        {"/dev/sdq1", false},      // unknown to sysfs
        {"tmpfs", false},          // no block device at all
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(VolumeInfo::isRemovableDevice(QString::fromLatin1(c.device), sysfs.path()), c.removable);
    }
}

TEST_F(VolumeInfoTest, FatIsAnyOfTheKernelsFatNames)
{
    const auto facts = [](const char* type) { return VolumeFacts{true, false, QString::fromLatin1(type)}; };
    for (const char* type : {"vfat", "msdos", "fat"})
        EXPECT_TRUE(facts(type).isFat()) << type;
    for (const char* type : {"exfat", "ext4", "ntfs", "tmpfs", ""})
        EXPECT_FALSE(facts(type).isFat()) << type;
}

TEST_F(VolumeInfoTest, AMemoryDiskIsWritableUntilMountedReadOnly)
{
    const vdtest::TmpfsMount disk(home.filePath(QStringLiteral("disk")), 1);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const VolumeFacts facts = VolumeInfo::systemFactsForPath(disk.path());
    EXPECT_EQ(facts, (VolumeFacts{true, false, QStringLiteral("tmpfs")}));

    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                      nullptr),
              0);
    EXPECT_EQ(VolumeInfo::systemFactsForPath(disk.path()), (VolumeFacts{false, false, QStringLiteral("tmpfs")}));
}

TEST_F(VolumeInfoTest, SubstitutedAnswersStandInUntilCleared)
{
    const QString folder = home.path();
    const VolumeFacts system = VolumeInfo::systemFactsForPath(folder);
    ASSERT_TRUE(system.writable);
    QStringList asked;
    VolumeInfo::setFacts([&](const QString& path) {
        asked << path;
        return VolumeFacts{false, true, QStringLiteral("vfat")};
    });
    EXPECT_EQ(VolumeInfo::factsForPath(folder), (VolumeFacts{false, true, QStringLiteral("vfat")}));
    EXPECT_EQ(asked, QStringList{folder});
    VolumeInfo::setFacts({});
    EXPECT_EQ(VolumeInfo::factsForPath(folder), system);
}

} // namespace
